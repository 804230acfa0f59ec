#pragma once
// A locale for the length of a test: the thread locale, the format settings and the
// component set's formats follow it while the guard lives.
#include <windows.h>

#include "cx/foundation/cxFormats.h"
#include "platform/rtl/SysUtils.h"

// The earlier locale, settings and formats come back at the guard's end.
class ScopedLocale {
public:
  explicit ScopedLocale(LCID ALocale) : savedLocale_(GetThreadLocale()), savedSettings_(FormatSettings) {
    SetThreadLocale(ALocale);
    GetFormatSettings();
    cxGetFormatController()->ReadLocaleSettings();
  }
  ~ScopedLocale() {
    SetThreadLocale(savedLocale_);
    FormatSettings = savedSettings_;
    cxGetFormatController()->ReadLocaleSettings();
  }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
  LCID savedLocale_;
  TFormatSettings savedSettings_;
};
