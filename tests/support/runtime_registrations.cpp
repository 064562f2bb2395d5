#include <doctest/doctest.h>

#include "common/handles.h"
#include "common/text.h"
#include "support/runtime_registrations.h"

namespace vx::test {

namespace {

constexpr char kPoliciesKey[] = "Software\\Policies\\Microsoft\\Edge\\WebView2";

RegKey createKey(HKEY root, const std::string& key) {
  RegKey opened;
  REQUIRE(RegCreateKeyExW(root, toWide(key).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                          opened.put(), nullptr) == ERROR_SUCCESS);
  return opened;
}

void setValue(HKEY root, const std::string& key, const char* name, DWORD type, const void* data,
              DWORD size) {
  RegKey opened = createKey(root, key);
  REQUIRE(RegSetValueExW(opened.get(), toWide(name).c_str(), 0, type,
                         static_cast<const BYTE*>(data), size) == ERROR_SUCCESS);
}

void setText(HKEY root, const std::string& key, const char* name, const std::string& value) {
  std::wstring data = toWide(value);
  setValue(root, key, name, REG_SZ, data.c_str(),
           static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
}

// No subkeys and no values.
bool isEmpty(HKEY root, const std::string& key) {
  RegKey opened;
  DWORD subkeys = 0;
  DWORD values = 0;
  return RegOpenKeyExW(root, toWide(key).c_str(), 0, KEY_QUERY_VALUE, opened.put()) ==
             ERROR_SUCCESS &&
         RegQueryInfoKeyW(opened.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                          &values, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
         subkeys == 0 && values == 0;
}

// Removes `key`, then each parent below the hive's top-level key, for as long
// as they are empty. Keys left behind change later tests: with an empty
// per-user Software\WOW6432Node in the prefix, Wine no longer heeds the
// user's DLL overrides that the DLL planting test sets.
void removeWhileEmpty(HKEY root, std::string key) {
  while (key.find('\\') != std::string::npos && isEmpty(root, key) &&
         RegDeleteKeyW(root, toWide(key).c_str()) == ERROR_SUCCESS) {
    key.erase(key.rfind('\\'));
  }
}

}  // namespace

std::string clientsKey(const Place& place, const char* clientId) {
  return std::string(place.edgeUpdate) + "\\Clients\\" + clientId;
}

std::string clientStateKey(const Place& place, const char* clientId) {
  return std::string(place.edgeUpdate) + "\\ClientState\\" + clientId;
}

void RuntimeRegistrations::add(const Place& place, std::optional<std::string> version,
                               std::optional<std::string> folder, const char* clientId) {
  if (version)
    setText(place.root, clientsKey(place, clientId), "pv", *version);
  if (folder)
    setText(place.root, clientStateKey(place, clientId), "EBWebView", *folder);
}

void RuntimeRegistrations::addNumericVersion(const Place& place, DWORD version) {
  setValue(place.root, clientsKey(place), "pv", REG_DWORD, &version, sizeof version);
}

void RuntimeRegistrations::clear() {
  for (const Place& place : {kMachine, kMachineNative, kUserWow, kUser}) {
    for (const char* id : {kStableId, kBetaId, kDevId, kCanaryId}) {
      for (const std::string& key : {clientsKey(place, id), clientStateKey(place, id)}) {
        RegDeleteTreeW(place.root, toWide(key).c_str());
        removeWhileEmpty(place.root, key.substr(0, key.rfind('\\')));
      }
    }
  }
}

void RuntimePolicies::set(HKEY root, const char* policy, const std::string& name,
                          const std::string& value) {
  setText(root, std::string(kPoliciesKey) + "\\" + policy, name.c_str(), value);
}

void RuntimePolicies::clear() {
  // Software\Policies itself belongs to the prefix; only Microsoft's keys
  // below it go, when nothing else is in them.
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    RegDeleteTreeW(root, toWide(kPoliciesKey).c_str());
    for (const char* parent :
         {"Software\\Policies\\Microsoft\\Edge", "Software\\Policies\\Microsoft"}) {
      if (isEmpty(root, parent))
        RegDeleteKeyW(root, toWide(parent).c_str());
    }
  }
}

}  // namespace vx::test
