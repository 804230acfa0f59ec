#pragma once
// Whether a locale compares plain texts as their bytes: the test AnsiSameStr and AnsiSameText
// (SysUtils) make before they answer two such texts without asking the user's locale.
#include <windows.h>

// Whether Locale weighs texts of ASCII letters, digits, '_' and blanks character by character,
// so that two such texts are equal exactly when their bytes are (ignoring ASCII case, for the
// comparison that ignores case). A locale that groups letters ("ch", "aa", "dzs") does not.
// Asking takes some milliseconds: SysUtils asks once per user locale.
bool PlainTextComparesByBytes(LCID Locale);
