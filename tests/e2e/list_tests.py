"""Prints each test of the given test modules as `module.Class.method`, one a line, for CMake to
register each class (or, for a class it names, each method) as a test of its own, so that ctest
runs them side by side. A module that does not import is printed whole: its test then fails
with the import's error."""

import sys
import unittest


def tests(suite):
    for test in suite:
        if isinstance(test, unittest.TestSuite):
            yield from tests(test)
        else:
            yield test


def main(modules):
    loader = unittest.TestLoader()
    for module in modules:
        try:
            found = tests(loader.loadTestsFromModule(__import__(module)))
            ids = [test.id() for test in found if type(test).__module__ == module]
        except Exception:
            ids = None
        print("\n".join(ids) if ids else module)


if __name__ == "__main__":
    main(sys.argv[1:])
