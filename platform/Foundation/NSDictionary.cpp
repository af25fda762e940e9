/*
 * Holds objects under text keys in one flat run of entries, sorted by key with each key once. The
 * constructors set up that order and no method here changes the entries afterwards, so lookup can
 * use a binary search and equality can walk two dictionaries in step. Property lists come in
 * through NSPropertyListSerialization and go out as XML that DeviceRoot puts in place.
 */
#include "NSDictionary.h"

#include "DeviceRoot.h"
#include "NSArray.h"
#include "NSDescription.h"
#include "NSPropertyListSerialization.h"
#include "NSString.h"
#include "XMLPropertyListWriter.h"

#include <algorithm>
#include <cstring>

OBJC_CLASS_IMPLEMENTATION(NSDictionary, NSObject)

namespace {
// Keys a, b, a with objects 1, 2, 3 give a=3 and b=2. A count mismatch yields no entries rather
// than a partial set, and a null key is skipped together with its object.
NSDictionary::Entries pair(const Ref<NSArray>& objects, const Ref<NSArray>& keys) {
  NSDictionary::Entries entries;
  if (objects->count() != keys->count()) {
    return entries;
  }
  for (std::size_t i = 0; i < keys->count(); ++i) {
    Ref<NSObject> key = keys->objectAtIndex(i);
    if (key != nullptr) {
      entries[key->descriptionText()] = objects->objectAtIndex(i);
    }
  }
  return entries;
}
} // namespace

NSDictionary::NSDictionary(Entries entries) {
  entries_.reserve(entries.size());
  while (!entries.empty()) {
    // Taking the node out lets the key be moved, not copied. Nothing is sorted here, so Entries
    // must iterate in ascending key order.
    auto node = entries.extract(entries.begin());
    entries_.emplace_back(std::move(node.key()), std::move(node.mapped()));
  }
}

NSDictionary::NSDictionary(Storage entries) : entries_(std::move(entries)) {
  // Usually in order already, each key once (a written property list is): then nothing moves.
  auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
  // Also true for equal neighbours, so a repeated key goes on to the sort; a plain sortedness test
  // would let it through.
  auto notBefore = [](const auto& a, const auto& b) { return !(a.first < b.first); };
  if (std::adjacent_find(entries_.begin(), entries_.end(), notBefore) == entries_.end()) {
    return;
  }
  // Stability keeps equal keys in the order given: a=1, b=2, a=3 sorts to a=1, a=3, b=2, and the
  // loop leaves a=3, b=2.
  std::stable_sort(entries_.begin(), entries_.end(), byKey);
  // Of equal keys the last one stays: keep the last of each run.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (i + 1 < entries_.size() && entries_[i + 1].first == entries_[i].first) {
      continue;
    }
    if (kept != i) {
      entries_[kept] = std::move(entries_[i]);
    }
    ++kept;
  }
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(kept), entries_.end());
}

NSDictionary::NSDictionary(const Ref<NSArray>& objects, const Ref<NSArray>& keys)
    : NSDictionary(pair(objects, keys)) {}

Ref<NSDictionary> NSDictionary::dictionaryWithObjectsForKeys(const Ref<NSArray>& objects,
                                                             const Ref<NSArray>& keys) {
  return std::make_shared<NSDictionary>(objects, keys);
}

Ref<NSDictionary> NSDictionary::dictionaryWithContentsOfFile(const Ref<NSString>& path) {
  return ref_cast<NSDictionary>(
      NSPropertyListSerialization::propertyListWithContentsOfFile(path).value());
}

// Written atomically either way, so that a reader in another process sees the old file or the
// new one.
bool NSDictionary::writeToFileAtomically(const Ref<NSString>& path, bool) const {
  // nil() is recognised by its address, so an ordinary empty dictionary is not turned away here.
  if (path == nullptr || this == &nil()) {
    return false;
  }
  std::optional<std::string> xml = XMLPropertyListWriter::write(this);
  return xml && DeviceRoot::writeFileAtomically(path->string(), *xml);
}

const NSDictionary& NSDictionary::nil() {
  static const NSDictionary* instance = new NSDictionary(Entries{});
  return *instance;
}

// The reference may point into this dictionary, so it must not outlive it. A missing key and a
// stored null look the same to the caller.
const Ref<NSObject>& NSDictionary::objectForKey(const Ref<NSString>& key) const {
  static const Ref<NSObject> none;
  if (key == nullptr) {
    return none;
  }
  const std::string& name = key->string();
  // A few entries are scanned: lengths first, then the last byte (keys of one length often
  // differ only there, as "TitleColorR" and "TitleColorG"), then the rest. More are searched.
  if (entries_.size() <= kScannedEntries) {
    const std::size_t size = name.size();
    for (const auto& [entryKey, value] : entries_) {
      if (entryKey.size() == size &&
          (size == 0 || (entryKey[size - 1] == name[size - 1] &&
                         std::memcmp(entryKey.data(), name.data(), size - 1) == 0))) {
        return value;
      }
    }
    return none;
  }
  auto it =
      std::lower_bound(entries_.begin(), entries_.end(), name,
                       [](const auto& entry, const std::string& k) { return entry.first < k; });
  // The search stops at the first key not below name, which may be another one: b among a and c
  // lands on c.
  return it == entries_.end() || it->first != name ? none : it->second;
}

Ref<NSArray> NSDictionary::allKeys() const {
  NSArray::Objects keys;
  keys.reserve(entries_.size());
  for (const auto& [key, value] : entries_) {
    keys.emplace_back(NSString::stringWithUTF8String(key));
  }
  return NSArray::arrayWithObjects(std::move(keys));
}

std::string NSDictionary::descriptionText() const {
  return NSDescription::of(*this);
}

bool NSDictionary::isEqual(const NSObject* other) const {
  const auto* d = dynamic_cast<const NSDictionary*>(other);
  if (d == nullptr || d->entries_.size() != entries_.size()) {
    return false;
  }
  // Both sides are sorted with unique keys, so equal dictionaries match position by position. A
  // null value here matches only a null there.
  for (auto a = entries_.begin(), b = d->entries_.begin(); a != entries_.end(); ++a, ++b) {
    if (a->first != b->first ||
        (a->second == nullptr ? b->second != nullptr : !a->second->isEqual(b->second.get()))) {
      return false;
    }
  }
  return true;
}
