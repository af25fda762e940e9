"""Prints each test class of the given test modules as `module.Class`, one a line, so that CMake
registers each class as a test of its own and ctest runs them side by side. A module that does
not import is printed whole: its test then fails with the import's error."""

import sys
import unittest


def classes(suite):
    for test in suite:
        if isinstance(test, unittest.TestSuite):
            yield from classes(test)
        else:
            yield type(test)


def main(modules):
    loader = unittest.TestLoader()
    for module in modules:
        try:
            found = classes(loader.loadTestsFromModule(__import__(module)))
            names = dict.fromkeys(f"{module}.{c.__name__}" for c in found if c.__module__ == module)
        except Exception:
            names = None
        print("\n".join(names) if names else module)


if __name__ == "__main__":
    main(sys.argv[1:])
