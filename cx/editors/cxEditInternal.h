#pragma once
// What the editor framework's own sources share and nothing else includes: the loading test,
// the checked instance of a class reference, and the release of the process-wide objects at
// the unit's end.

#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/System.h"

namespace cxEditInternal {

// True while AComponent is being loaded from a stream.
inline bool IsLoadingState(const TComponent* AComponent) { return AComponent->ComponentState().Contains(csLoading); }

// An instance of AClass through its virtual constructor, checked to be a T; a class of
// another family raises, and the stray instance is freed.
template <class T> T* createOfClass(TClass AClass, void* AArg) {
  TObject* made = AClass->CreateInstance(AArg);
  auto* result = dynamic_cast<T*>(made);
  if (!result) {
    FreeObject(made);
    throw EInvalidCast("Invalid class typecast");
  }
  return result;
}

// Free the registry of editor-properties classes and the repository of default items.
void FreeEditorRegistry();
void FreeDefaultEditRepository();

}  // namespace cxEditInternal
