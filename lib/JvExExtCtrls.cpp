#include "lib/JvExExtCtrls.h"

RTL_BEGIN_CLASS(TJvExRadioGroup)
b.Interface<IJvExtendedControl>();
RTL_END_CLASS

void TJvExRadioGroup::WndProc(TMessage& Msg) { JvExDispatch<TJvExRadioGroup>::WindowedWndProc(this, Msg); }

namespace JvExExtCtrlsUnit {

namespace {
std::vector<TClass> unitClasses() { return {TJvExRadioGroup::StaticClass()}; }
}  // namespace

void Initialize() { RegisterClasses(unitClasses()); }

void Finalize() { UnRegisterClasses(unitClasses()); }

}  // namespace JvExExtCtrlsUnit
