/*
 * Turns symbol names into guest addresses. resolve looks for a known address first, then a
 * handler, and otherwise makes a stopping one; it stores the new stub's address, so repeated
 * lookups share one stub and a handler registered later has no effect.
 */
#include "HostImports.h"

#include "GuestCpu.h"

#include <fmt/format.h>

void HostImports::addFunction(const std::string& symbol, std::function<void()> handler) {
  handlers_[symbol] = std::move(handler);
}

void HostImports::addData(const std::string& symbol, std::uint64_t address) {
  addresses_[symbol] = address;
}

std::uint64_t HostImports::resolve(const std::string& symbol) {
  if (auto it = addresses_.find(symbol); it != addresses_.end()) {
    return it->second;
  }
  std::function<void()> handler;
  if (auto it = handlers_.find(symbol); it != handlers_.end()) {
    handler = it->second;
  } else {
    unmodelled_.insert(symbol);
    handler = [this, symbol] {
      cpu_.fail(fmt::format("call to {}, which is not modelled", symbol));
    };
  }
  std::uint64_t address = cpu_.addHostFunction(symbol, std::move(handler));
  addresses_[symbol] = address;
  return address;
}
