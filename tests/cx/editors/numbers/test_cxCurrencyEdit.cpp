// The currency editor on real windows, in Brazilian settings (decimal ",", thousands "."):
// what typed characters are taken (decimal places, exponents, the thousand separator when it
// may be typed), the value read on Enter, Null and NullString, Nullable off, the range of
// Value, a pasted text that is no number, and the unfocused text in the locale's currency
// format, painted in the standard and flat looks.
#include <memory>
#include <string>
#include <vector>

#include "tests/cx/foundation/CxTestHelpers.h"
#include "tests/cx/foundation/ScopedLocale.h"
#include "tests/cx/editors/EditorFormTestSupport.h"
#include "TestFramework.h"
#include "cx/editors/numbers/cxCurrencyEdit.h"
#include "cx/foundation/cxFormats.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

using namespace guitest;

namespace {

// "null" for Null, else the number with four decimals and its variant kind, so a failure
// says both.
std::string currencyValueText(const Variant& V) {
  if (VarIsNull(V) || VarIsEmpty(V)) return "null";
  return FormatFloat("0.0000", V.AsDouble(), TFormatSettings{}) + (VarType(V) == varCurrency ? " currency" : "");
}

class CurrencyEditTest : public edittest::EditorFormTest<TcxCurrencyEdit> {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    locale_ = std::make_unique<ScopedLocale>(0x0416);
    ASSERT_EQ(DecimalSeparator, ',');
    ASSERT_EQ(ThousandSeparator, '.');
  }
  void TearDown() override {
    GuiTest::TearDown();
    locale_.reset();
  }
  void clearText() {
    pressKey(VK_END);
    for (int i = 0; i < 20; ++i) pressKey(VK_BACK);
  }

private:
  std::unique_ptr<ScopedLocale> locale_;
};

}  // namespace

TEST_F(CurrencyEditTest, TypedCharactersKeepTheTextANumberWithinTheDecimalPlaces) {
  TForm* form = newForm();
  TcxCurrencyEdit* edit = newEdit(form);
  showAndActivate(form);
  struct Case {
    const char* Name;
    bool Thousands;    // UseThousandSeparator
    const char* Keys;  // typed into an empty editor, one key each
    const char* Text;  // what the editor shows afterwards
  };
  const Case cases[] = {
      {"two decimals, a third refused", false, "12,345", "12,34"},
      {"the point types the decimal separator", false, "7.5", "7,5"},
      {"one decimal separator only", false, "1,2,3", "1,23"},
      {"letters and symbols are refused", false, "a1b$2", "12"},
      {"a leading minus", false, "-3,5", "-3,5"},
      {"a minus inside the number is refused", false, "3-5", "35"},
      {"thousands typed with the separator", true, "1.234,56", "1.234,56"},
      {"a comma is still the decimal separator", true, "9,99", "9,99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    edit->Properties()->SetUseThousandSeparator(c.Thousands);
    focusEdit(edit);
    clearText();
    typeText(c.Keys);
    EXPECT_EQ(edit->GetDisplayText(), c.Text);
    pressKey(VK_ESCAPE);
    pumpFor(20);
  }
}

TEST_F(CurrencyEditTest, OnlyTheDigitsBetweenTheSeparatorAndTheExponentCount) {
  TForm* form = newForm();
  TcxCurrencyEdit* edit = newEdit(form);
  showAndActivate(form);
  focusEdit(edit);
  // "1,5E3": one decimal digit, so a second one goes in before the exponent; a third does not.
  edit->SetTextAsUserInput("1,5E3");
  edit->SetSelection(3, 0);
  typeText("7");
  EXPECT_EQ(edit->GetDisplayText(), "1,57E3");
  typeText("8");
  EXPECT_EQ(edit->GetDisplayText(), "1,57E3") << "a third decimal digit is refused";
  edit->SetSelection(static_cast<Integer>(edit->GetDisplayText().size()), 0);
  typeText("0");
  EXPECT_EQ(edit->GetDisplayText(), "1,57E30") << "exponent digits are not decimal places";
  pressKey(VK_RETURN);
  EXPECT_EQ(currencyValueText(edit->EditValue()), FormatFloat("0.0000", 1.57E30, TFormatSettings{}));
}

TEST_F(CurrencyEditTest, TheThousandSeparatorReadsAsGroupingWhenItMayBeTyped) {
  TForm* form = newForm();
  TcxCurrencyEdit* edit = newEdit(form);
  edit->Properties()->SetUseThousandSeparator(true);
  TEdit* other = focusHolder(form);
  showAndActivate(form);
  focusEdit(edit);
  typeText("1.234,5");
  pressKey(VK_RETURN);
  EXPECT_EQ(currencyValueText(edit->EditValue()), "1234.5000");
  focusAndWait(other, other->Handle());
  EXPECT_EQ(edit->GetDisplayText(), FormatFloat(cxGetFormatController()->CurrencyFormatText(), 1234.5));
}

TEST_F(CurrencyEditTest, EmptyTextIsNullOrZeroAsNullableSays) {
  TForm* form = newForm();
  TcxCurrencyEdit* edit = newEdit(form);
  TEdit* other = focusHolder(form);
  showAndActivate(form);
  struct Case {
    bool Nullable;
    const char* NullString;
    const char* Typed;
    const char* Value;        // after Enter
    const char* Unfocused;    // the text once the editor lost the focus
  };
  const Case cases[] = {
      {true, "", "", "null", ""},
      {true, "-", "", "null", "-"},
      {true, "-", "-", "null", "-"},  // the null text typed is Null too
      {false, "", "", "0.0000 currency", "R$ 0,00"},
      {true, "", "2,5", "2.5000", "R$ 2,50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Nullable ? "Nullable" : "not Nullable") + ", typed '" + c.Typed + "'");
    edit->Properties()->SetNullable(c.Nullable);
    edit->Properties()->SetNullString(c.NullString);
    edit->SetValue(9);
    focusEdit(edit);
    clearText();
    typeText(c.Typed);
    pressKey(VK_RETURN);
    EXPECT_EQ(currencyValueText(edit->EditValue()), c.Value);
    focusAndWait(other, other->Handle());
    EXPECT_EQ(edit->GetDisplayText(), c.Unfocused);
  }
  // A Null value shows "0" when Null is not a value of the editor.
  edit->Properties()->SetNullable(false);
  edit->SetEditValue(Null());
  EXPECT_EQ(edit->GetDisplayText(), "0");
}

TEST_F(CurrencyEditTest, ValueStaysInsideANonEmptyRange) {
  TForm* form = newForm();
  TcxCurrencyEdit* edit = newEdit(form);
  struct Case {
    double Min, Max, Set, Value;
  };
  const Case cases[] = {
      {0, 100, 1000, 100}, {0, 100, -5, 0}, {0, 100, 42.5, 42.5},
      {0, 0, 1000, 1000},   // no range
      {100, 0, -7, -7},     // MaxValue below MinValue: no range
  };
  for (const Case& c : cases) {
    edit->Properties()->SetMinValue(c.Min);
    edit->Properties()->SetMaxValue(c.Max);
    edit->SetValue(c.Set);
    EXPECT_EQ(edit->Value(), c.Value) << c.Min << ".." << c.Max << " set " << c.Set;
  }
  edit->SetEditValue(Variant(std::string("abc")));
  EXPECT_EQ(edit->Value(), 0) << "a text that is no number reads as 0";
  edit->SetEditValue(Null());
  EXPECT_EQ(edit->Value(), 0);
}

TEST_F(CurrencyEditTest, APastedTextThatIsNoNumberIsTakenBack) {
  TForm* form = newForm();
  TcxCurrencyEdit* edit = newEdit(form);
  showAndActivate(form);
  focusEdit(edit);
  typeText("12,5");
  Clipboard()->SetAsText("abc");
  pressWith({VK_CONTROL}, 'V');
  pumpFor(20);
  EXPECT_EQ(edit->GetDisplayText(), "12,5");
  EXPECT_EQ(edit->SelText(), "12,5") << "the old text comes back selected";
  Clipboard()->SetAsText("3");
  edit->SetSelection(4, 0);
  pressWith({VK_CONTROL}, 'V');
  pumpFor(20);
  EXPECT_EQ(edit->GetDisplayText(), "12,53") << "a number is pasted";
  pressKey(VK_RETURN);
  EXPECT_EQ(currencyValueText(edit->EditValue()), "12.5300");
}

TEST_F(CurrencyEditTest, UnfocusedMoneyShowsInTheCurrencyFormatInEachLook) {
  TForm* form = newForm();
  TcxCurrencyEdit* edit = newEdit(form);
  TcxCurrencyEdit* negative = newEdit(form, 40);
  TEdit* other = focusHolder(form);
  edit->SetValue(1234.5);
  negative->SetValue(-0.5);
  showAndActivate(form);
  focusAndWait(other, other->Handle());
  EXPECT_EQ(edit->GetDisplayText(), "R$ 1.234,50");
  EXPECT_EQ(negative->GetDisplayText(), FormatFloat(cxGetFormatController()->CurrencyFormatText(), -0.5));
  EXPECT_NE(negative->GetDisplayText().find("0,50"), std::string::npos);
  // An assigned DisplayFormat wins over the locale's.
  negative->Properties()->SetDisplayFormat("0.000");
  EXPECT_EQ(negative->GetDisplayText(), "-0,500");
  for (bool flat : {false, true}) {
    edit->Style()->LookAndFeel()->SetKind(flat ? lfFlat : lfStandard);
    pumpFor(50);
    TBitmap shot;
    captureClient(form, shot);
    savePng(shot, flat ? "cx-currency-edit-flat" : "cx-currency-edit-standard");
    // Dark text pixels inside the editor: the amount is painted.
    Integer dark = 0;
    for (Integer x = 12; x < 158; ++x)
      for (Integer y = 13; y < 28; ++y)
        if ((pixelAt(shot, x, y) & 0xFFFFFF) == 0) ++dark;
    EXPECT_GT(dark, 20) << (flat ? "flat" : "standard");
  }
}
