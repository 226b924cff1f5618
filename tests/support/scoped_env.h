// Sets (or, with nullptr, removes) an environment variable for one scope and
// puts the old value back after it (on Windows through the C runtime's
// _putenv_s, where an empty value removes the variable).
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

class ScopedEnv {
#ifdef _WIN32
  static void setenv(const char* name, const char* value, int) { _putenv_s(name, value); }
  static void unsetenv(const char* name) { _putenv_s(name, ""); }
#endif

 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};
