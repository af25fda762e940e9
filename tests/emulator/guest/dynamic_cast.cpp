// dynamic_cast as the binding uses it (a cross-cast from a protocol base to the object's other
// base) and the harder cases: a downcast, a failed one, an ambiguous base, a virtual base.
// probe() gives one bit per case that came out right.
struct Object {
  virtual int kind() { return 1; }
  int field = 1;
};
struct Protocol {
  virtual int answer() { return 2; }
};
struct Delegate : Protocol {};
struct DataSource : Protocol {};
struct Controller : Object, Delegate {
  int kind() override { return 3; }
};
struct Both : Object, Delegate, DataSource {};

struct Shared {
  virtual int kind() { return 4; }
};
struct Left : virtual Shared {};
struct Right : virtual Shared {};
struct Diamond : Left, Right {
  int kind() override { return 5; }
};

template <class T, class U> __attribute__((noinline)) T* cast(U* p) {
  return dynamic_cast<T*>(p);
}

// The old armv7 linker leaves a non-lazy pointer to a weak external definition (each
// type_info here) unset: the classes are hidden, as the device build makes its own.
extern "C" __attribute__((visibility("default"))) int probe() {
  Controller controller;
  Object plain;
  Both both;
  Diamond diamond;
  Protocol* protocol = static_cast<Delegate*>(&controller);
  Shared* shared = &diamond;
  int ok = 0;
  ok |= cast<Object>(protocol) == static_cast<Object*>(&controller) ? 1 : 0;
  ok |= cast<Controller>(static_cast<Object*>(&controller)) == &controller ? 2 : 0;
  ok |= cast<Controller>(&plain) == nullptr ? 4 : 0;
  ok |= cast<Protocol>(static_cast<Object*>(&both)) == nullptr ? 8 : 0; // two Protocol bases
  ok |= cast<Diamond>(shared) == &diamond ? 16 : 0;
  ok |= cast<Right>(shared) == static_cast<Right*>(&diamond) ? 32 : 0;
  ok |= cast<Object>(static_cast<Protocol*>(nullptr)) == nullptr ? 64 : 0;
  return ok;
}
