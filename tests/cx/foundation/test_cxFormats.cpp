/*
 * Checks a controller that turns the current currency, date and week settings into display formats
 * and edit masks, along with the free functions that compose those texts. The controller tests set
 * the global settings or the locale first and then build a controller, which reads them as it is
 * constructed. A later change reaches it through ReadLocaleSettings or through a WM_WININICHANGE
 * message sent to its hidden window, which re-reads the formats and tells the registered
 * listeners. That window exists only while a listener is registered, so the tests that send the
 * message add one first.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LocaleTestSupport.h"
#include "TestFramework.h"
#include "cx/foundation/cxDateUtils.h"
#include "cx/foundation/cxFormats.h"
#include "platform/gui/FormsApplication.h"
#include "platform/rtl/SysUtils.h"

namespace {

// A listener that counts its calls and runs an optional action inside FormatChanged.
struct TestListener : IcxFormatChangeListener {
  // COM asks for a null out pointer when an interface is refused, so the caller is not left with a
  // stale value.
  HRESULT STDMETHODCALLTYPE QueryInterface(const ::IID&, void** obj) override {
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  // The tests keep listeners on the stack, so the count is a constant 1 and Release frees nothing.
  // A listener must be removed before it goes out of scope, or the controller keeps a pointer to a
  // dead object.
  ULONG STDMETHODCALLTYPE _AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE _Release() override { return 1; }
  void FormatChanged() override {
    // Counted before the action runs, so a call whose action throws still counts; the failure test
    // relies on this when it expects 2.
    ++Calls;
    if (Action) Action();
  }
  int Calls = 0;
  std::function<void()> Action;
};

using FormatControllerPtr = std::unique_ptr<TcxFormatController>;
// Globals such as ShortDateFormat have to be set before this call, since the formats are derived
// from the values found at construction.
FormatControllerPtr newFormatController() { return FormatControllerPtr(New<TcxFormatController>()); }

// Needs a registered listener, because without one there is no window to send to. The send returns
// after the message has been handled, so the results can be checked at once. A null Section makes
// a message that names no section.
LRESULT sendSettingChange(TcxFormatController& Controller, WPARAM WParam, const char* Section) {
  return SendMessageA(Controller.WindowHandle(), WM_WININICHANGE, WParam, reinterpret_cast<LPARAM>(Section));
}

// Adds nothing to LocaleTest; it gives these tests their own suite name.
class FormatControllerTest : public LocaleTest {};

}  // namespace

// ---------------------------------------------------------------------------------------
// Currency format.

TEST_F(FormatControllerTest, CurrencyFormatFollowsSymbolDecimalsAndBothPlacements) {
  struct Case {
    const char* Symbol;
    Byte Decimals;
    Byte Positive;
    Byte Negative;
    const char* Expected;
  };
  // The last two numbers are the section codes. For R$, positive code 2 gives symbol, blank,
  // number, and negative code 9 gives minus, symbol, blank, number, joined by a semicolon. The
  // number is ,0. with one zero per decimal, so 3 decimals give ,0.000.
  const Case cases[] = {
      {"R$", 2, 2, 9, "R$ ,0.00;-R$ ,0.00"},            // a blank after each R$
      {"$", 0, 0, 0, "$,0.;($,0.)"},                    // no decimals: the pattern ends in the point
      {"Fr.", 2, 3, 8, ",0.00 Fr'.';-,0.00 Fr'.'"},     // the point of the symbol quoted
      {"1,2", 1, 1, 5, ",0.01','2;-,0.01','2"},         // and a comma too
      {"", 2, 3, 15, ",0.00;(,0.00 )"},                 // no symbol: the number alone when positive
      {"\x80", 3, 0, 16, "\x80,0.000;"},                // an unknown negative code: empty section
  };
  for (const Case& c : cases) {
    CurrencyString = c.Symbol;
    CurrencyDecimals = c.Decimals;
    CurrencyFormat = c.Positive;
    NegCurrFormat = c.Negative;
    FormatControllerPtr controller = newFormatController();
    EXPECT_EQ(controller->CurrencyFormatText(), c.Expected) << "symbol " << c.Symbol << ", decimals "
                                                            << int(c.Decimals) << ", formats " << int(c.Positive)
                                                            << "/" << int(c.Negative);
  }
}

// With S for the symbol and N for the number, each result shows its order directly: code 8 is
// minus, number, blank, symbol. The array index is the code, so the entries must keep their
// places.
TEST(cxCurrencyComposers, EverySectionCodePlacesSignSymbolAndBlank) {
  const char* positive[] = {"SN", "NS", "S N", "N S"};
  for (Byte code = 0; code < 4; ++code)
    EXPECT_EQ(cxComposePositiveCurrency(code, "S", "N"), positive[code]) << "positive code " << int(code);
  const char* negative[] = {"(SN)", "-SN",  "S-N",   "SN-",   "(NS)",  "-NS",  "N-S",   "NS-",
                            "-N S", "-S N", "N S-", "S N-", "S -N", "N- S", "(S N)", "(N S)"};
  for (Byte code = 0; code < 16; ++code)
    EXPECT_EQ(cxComposeNegativeCurrency(code, "S", "N"), negative[code]) << "negative code " << int(code);
  // 16 is the first code past the table and gives an empty string, which is why the last currency
  // row above ends in a bare semicolon.
  EXPECT_EQ(cxComposeNegativeCurrency(16, "S", "N"), "");
  // Code 2 normally puts a blank between symbol and number, and without a symbol the blank goes
  // too. The negative composer keeps it, as (,0.00 ) in the table above shows.
  EXPECT_EQ(cxComposePositiveCurrency(2, "", "N"), "N") << "an empty symbol leaves the number alone";
}

// ---------------------------------------------------------------------------------------
// Date formats and the standard date mask.

TEST_F(FormatControllerTest, DateFormatsAndStandardMaskFollowTheShortDateFormat) {
  struct Case {
    const char* ShortDate;
    const char* Locale;
    const char* Masked;
    const char* StdMask;
  };
  // A lone d or M is doubled for display. In the mask, digits become 9 and a month or day name
  // becomes lll whatever its length, so dd MMMM yyyy gives 99 lll 9999. Both ee and eeee give 99.
  const Case cases[] = {
      {"d/M/yyyy", "dd/MM/yyyy", "dd/MM/yyyy", "!99/99/9999;1; "},
      {"M/d/yyyy", "MM/dd/yyyy", "MM/dd/yyyy", "!99/99/9999;1; "},
      {"dd MMMM yyyy", "dd MMMM yyyy", "dd MMM yyyy", "!99 lll 9999;1; "},
      {"d-MMM-yy", "dd-MMM-yy", "dd-MMM-yy", "!99-lll-99;1; "},
      {"yyyy.MM.dd", "yyyy.MM.dd", "yyyy.MM.dd", "!9999.99.99;1; "},
      // Only the first month run is cut; a day-name run is no lone 'd'.
      {"dddd, d MMMM yyyy MMMM", "dddd, dd MMMM yyyy MMMM", "dddd, dd MMM yyyy MMMM",
       "!lll, 99 lll 9999 lll;1; "},
      {"ee/M/d", "ee/MM/dd", "ee/MM/dd", "!99/99/99;1; "},
      {"eeee/M/d", "eeee/MM/dd", "eeee/MM/dd", "!99/99/99;1; "},
  };
  for (const Case& c : cases) {
    ShortDateFormat = c.ShortDate;
    FormatControllerPtr controller = newFormatController();
    EXPECT_EQ(controller->LocaleDateFormat(), c.Locale) << c.ShortDate;
    EXPECT_EQ(controller->MaskedDateFormat(), c.Masked) << c.ShortDate;
    EXPECT_EQ(controller->StdDateMask(), c.StdMask) << c.ShortDate;
  }
}

TEST_F(FormatControllerTest, AnEraInTheShortDateFormatGivesNoMasks) {
  // With gg present both masks come out empty rather than partly filled, yet M and d are still
  // doubled in the display format.
  ShortDateFormat = "gg yyyy/M/d";
  FormatControllerPtr controller = newFormatController();
  EXPECT_EQ(controller->StdDateMask(), "");
  EXPECT_EQ(controller->RegExDateMask(), "");
  EXPECT_EQ(controller->LocaleDateFormat(), "gg yyyy/MM/dd") << "the display format keeps the era";
}

TEST_F(FormatControllerTest, RegularExpressionMaskIsBuiltFromTheLocaleDateFormat) {
  ShortDateFormat = "d/M/yyyy";
  FormatControllerPtr controller = newFormatController();
  // Comparing with the builder's own answer pins down which format is handed to it, dd/MM/yyyy and
  // not d/M/yyyy, without fixing the text of the expression. The next check keeps two empty
  // strings from passing as equal.
  EXPECT_EQ(controller->RegExDateMask(), cxBuildRegExprDateMask("dd/MM/yyyy", true));
  EXPECT_NE(controller->RegExDateMask(), "");
}

TEST(cxShortenMonthRuns, CutsOnlyTheFirstRunAndOnlyWhenLonger) {
  EXPECT_EQ(cxShortenMonthRuns("dd MMMM yyyy"), "dd MMM yyyy");
  EXPECT_EQ(cxShortenMonthRuns("MMMMM"), "MMM");
  EXPECT_EQ(cxShortenMonthRuns("dd/MM/yyyy"), "dd/MM/yyyy");
  EXPECT_EQ(cxShortenMonthRuns("MMM MMMM"), "MMM MMMM") << "the first run is already short";
  EXPECT_EQ(cxShortenMonthRuns("dd/yy"), "dd/yy");
}

// ---------------------------------------------------------------------------------------
// Week start.

TEST_F(FormatControllerTest, WeekStartsOnTheLocalesFirstDayCountedFromSunday) {
  // Brazil's weeks begin on Sunday (the locale's 6), Germany's on Monday (the locale's 0).
  useLocale(kLocalePtBR);
  // The locale counts from Monday and the controller from Sunday, so the value moves up by one and
  // wraps at 7: 6 becomes 0, and 0 becomes 1.
  FormatControllerPtr brazil = newFormatController();
  EXPECT_EQ(brazil->WeekStartDay(), 0);
  EXPECT_EQ(brazil->ReadFirstWeekDay(), 0);
  useLocale(kLocaleDeDE);
  FormatControllerPtr germany = newFormatController();
  EXPECT_EQ(germany->WeekStartDay(), 1);
}

// ---------------------------------------------------------------------------------------
// Locale change notification.

TEST_F(FormatControllerTest, RegionalSettingsChangeRereadsFormatsAndTellsListeners) {
  useLocale(kLocaleEnUS);
  FormatControllerPtr controller = newFormatController();
  TestListener listener;
  controller->AddListener(&listener);
  ASSERT_NE(controller->WindowHandle(), nullptr);
  EXPECT_EQ(controller->LocaleDateFormat(), "MM/dd/yyyy");

  // The user switches to Brazilian settings; the broadcast names the section "intl".
  SetThreadLocale(kLocalePtBR);
  // So far only the thread locale has changed, so the Brazilian values checked below must come
  // from the re-read that this message sets off.
  EXPECT_EQ(sendSettingChange(*controller, 0, "intl"), 0);
  EXPECT_EQ(listener.Calls, 1);
  EXPECT_EQ(CurrencyString, "R$") << "the class library's settings are read again first";
  EXPECT_EQ(controller->CurrencyFormatText(), "R$ ,0.00;-R$ ,0.00");
  EXPECT_EQ(controller->LocaleDateFormat(), "dd/MM/yyyy");
  EXPECT_EQ(controller->MaskedDateFormat(), "dd/MM/yyyy");
  EXPECT_EQ(controller->StdDateMask(), "!99/99/9999;1; ");
  EXPECT_EQ(controller->WeekStartDay(), 0);

  controller->RemoveListener(&listener);
}

TEST_F(FormatControllerTest, OtherSettingChangesAndTheApplicationSwitchLeaveFormatsAlone) {
  useLocale(kLocalePtBR);
  FormatControllerPtr controller = newFormatController();
  TestListener listener;
  controller->AddListener(&listener);
  SetThreadLocale(kLocaleDeDE);  // a re-read would bring German formats
  struct Case {
    WPARAM WParam;
    const char* Section;
    bool SwitchOn;
  };
  // Each row breaks one condition for a re-read: the section must be exactly intl in lower case,
  // wParam must be 0, a section must be given, and the application switch must be on.
  const Case cases[] = {{0, "Intl", true},  {0, "windows", true}, {0, "intl2", true},
                        {SPI_SETDESKWALLPAPER, "intl", true}, {0, nullptr, true}, {0, "intl", false}};
  for (const Case& c : cases) {
    Application->SetUpdateFormatSettings(c.SwitchOn);
    sendSettingChange(*controller, c.WParam, c.Section);
    // Switched on again before the checks, so the off state does not reach the next row or a later
    // test.
    Application->SetUpdateFormatSettings(true);
    const std::string what = std::string("section ") + (c.Section ? c.Section : "(none)") + ", wParam " +
                             std::to_string(c.WParam) + (c.SwitchOn ? "" : ", switch off");
    EXPECT_EQ(listener.Calls, 0) << what;
    EXPECT_EQ(controller->LocaleDateFormat(), "dd/MM/yyyy") << what;
    // This global shows that the class library's settings were left alone as well; German ones
    // would make it a dot.
    EXPECT_EQ(DateSeparator, '/') << what;
  }
  controller->RemoveListener(&listener);
}

TEST_F(FormatControllerTest, HiddenWindowLivesExactlyWhileListenersAreRegistered) {
  FormatControllerPtr controller = newFormatController();
  EXPECT_EQ(controller->WindowHandle(), nullptr) << "no listener, no window";
  TestListener a, b;
  controller->AddListener(&a);
  HWND first = controller->WindowHandle();
  ASSERT_TRUE(IsWindow(first));
  controller->AddListener(&a);
  EXPECT_EQ(controller->ListenerCount(), 1) << "a second registration keeps one entry";
  controller->AddListener(&b);
  // One removal is enough for a although it was added twice: the window goes as soon as b leaves
  // too.
  controller->RemoveListener(&a);
  EXPECT_EQ(controller->WindowHandle(), first) << "one listener is left";
  controller->RemoveListener(&b);
  EXPECT_EQ(controller->WindowHandle(), nullptr);
  // The saved handle is asked directly, since a null WindowHandle alone would not prove that the
  // window is gone.
  EXPECT_FALSE(IsWindow(first)) << "the last removal destroys the window";
  controller->AddListener(&b);
  EXPECT_TRUE(IsWindow(controller->WindowHandle())) << "the next registration makes a new one";
  controller->RemoveListener(&b);
}

TEST_F(FormatControllerTest, ListenersLeavingDuringNotificationAreSkipped) {
  FormatControllerPtr controller = newFormatController();
  TestListener first, second, third, latecomer;
  // The first listener's reformat frees the second (and itself) and brings a new one.
  first.Action = [&] {
    controller->RemoveListener(&first);
    controller->RemoveListener(&second);
    controller->AddListener(&latecomer);
  };
  controller->AddListener(&first);
  controller->AddListener(&second);
  controller->AddListener(&third);
  // The listeners are called in the order they were added, so first removes second before its turn
  // comes, and third is still reached although the list shrank during the walk.
  controller->NotifyListeners();
  EXPECT_EQ(first.Calls, 1);
  EXPECT_EQ(second.Calls, 0) << "a listener removed meanwhile is not called";
  EXPECT_EQ(third.Calls, 1);
  EXPECT_EQ(latecomer.Calls, 0) << "only the listeners present at the start are told";
  controller->RemoveListener(&third);
  controller->RemoveListener(&latecomer);
}

TEST_F(FormatControllerTest, ListenerFailureGoesToTheApplicationAndTheWindowKeepsWorking) {
  struct Handler : TObject {
    std::vector<std::string> Seen;
    void OnException(TObject* Sender, const Exception& E) { Seen.push_back(E.Message()); }
  };
  std::unique_ptr<Handler> handler(new Handler());
  Application->SetOnException(TExceptionEvent(handler.get(), &Handler::OnException));
  FormatControllerPtr controller = newFormatController();
  TestListener listener;
  bool fail = true;
  listener.Action = [&] {
    if (fail) throw Exception("formato recusado");
  };
  controller->AddListener(&listener);
  // The exception from the listener does not come out of this send; it ends in the application's
  // handler.
  sendSettingChange(*controller, 0, "intl");
  fail = false;
  sendSettingChange(*controller, 0, "intl");
  // Cleared before handler is freed, or the application would keep an event bound to a dead
  // object. It stands ahead of the ASSERT, which may leave the test early.
  Application->SetOnException(TExceptionEvent());
  ASSERT_EQ(handler->Seen.size(), 1u);
  EXPECT_EQ(handler->Seen[0], "formato recusado");
  EXPECT_EQ(listener.Calls, 2) << "the second change is handled as usual";
  controller->RemoveListener(&listener);
}

// ---------------------------------------------------------------------------------------
// The process-wide controller.

TEST_F(FormatControllerTest, ProcessControllerIsSharedAndRebuiltAfterBeingFreed) {
  TcxFormatController* shared = cxGetFormatController();
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(cxGetFormatController(), shared);
  FormatControllerPtr other = newFormatController();
  EXPECT_EQ(cxGetFormatController(), shared) << "a later controller does not take its place";

  // Freeing the shared controller must not leave it handed out: the next call builds a
  // new one that reads the settings of that moment.
  useLocale(kLocaleDeDE);
  // No message is sent here, so the existing controller has to be told to read the German locale.
  // Its formats then differ from the Brazilian ones expected later, and a stale object would be
  // noticed.
  shared->ReadLocaleSettings();
  ASSERT_EQ(shared->LocaleDateFormat(), "dd.MM.yyyy");
  shared->Free();
  useLocale(kLocalePtBR);
  TcxFormatController* rebuilt = cxGetFormatController();
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(rebuilt->LocaleDateFormat(), "dd/MM/yyyy");
  EXPECT_EQ(rebuilt->WeekStartDay(), 0);
}
