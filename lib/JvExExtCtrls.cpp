/*
 * Routes the radio group's window messages through the shared dispatcher of the extended bases;
 * Initialize and Finalize register and unregister the class from the same list.
 */
#include "lib/JvExExtCtrls.h"

RTL_BEGIN_CLASS(TJvExRadioGroup)
b.Interface<IJvExtendedControl>();
RTL_END_CLASS

void TJvExRadioGroup::WndProc(TMessage& Msg) { JvExDispatch<TJvExRadioGroup>::WindowedWndProc(this, Msg); }

namespace JvExExtCtrlsUnit {

namespace {
std::vector<TClass> jvExExtCtrlsClasses() { return {TJvExRadioGroup::StaticClass()}; }
}  // namespace

void Initialize() { RegisterClasses(jvExExtCtrlsClasses()); }

void Finalize() { UnRegisterClasses(jvExExtCtrlsClasses()); }

}  // namespace JvExExtCtrlsUnit
