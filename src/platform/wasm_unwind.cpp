// WebAssembly exceptions on threads with this toolchain: clang writes the landing pad's index
// and language-specific data into a plain global, while the prebuilt unwinder keeps a
// thread-local one, so the personality never sees which handler was reached and only
// catch (...) ever matches. These definitions replace the unwinder's WebAssembly part with a
// context where the compiler writes it. Only the interpreter's thread throws.
#include <unwind.h>

#include <cstdint>

namespace {
struct LandingPadContext {
  uintptr_t lpad_index;  // filled by the catch pad
  uintptr_t lsda;        // filled by the catch pad
  uintptr_t selector;    // read by the catch pad after the personality ran
};
LandingPadContext* Pad(_Unwind_Context* context) {
  return reinterpret_cast<LandingPadContext*>(context);
}
}  // namespace

extern "C" {
LandingPadContext __wasm_lpad_context;

_Unwind_Reason_Code __gxx_personality_wasm0(int, _Unwind_Action, uint64_t, _Unwind_Exception*,
                                            _Unwind_Context*);

_Unwind_Reason_Code _Unwind_CallPersonality(void* exception) {
  auto* object = static_cast<_Unwind_Exception*>(exception);
  __wasm_lpad_context.selector = 0;
  // One phase only: the cleanup phase chooses the handler the pad goes to.
  return __gxx_personality_wasm0(1, _UA_CLEANUP_PHASE, object->exception_class, object,
                                 reinterpret_cast<_Unwind_Context*>(&__wasm_lpad_context));
}

_Unwind_Reason_Code _Unwind_RaiseException(_Unwind_Exception* exception) {
  __builtin_wasm_throw(0, exception);
}

void _Unwind_DeleteException(_Unwind_Exception* exception) {
  if (exception->exception_cleanup)
    exception->exception_cleanup(_URC_FOREIGN_EXCEPTION_CAUGHT, exception);
}

void _Unwind_SetGR(_Unwind_Context* context, int index, _Unwind_Word value) {
  if (index == 1) Pad(context)->selector = value;  // the personality's handler choice
}

_Unwind_Word _Unwind_GetIP(_Unwind_Context* context) {
  // The personality subtracts one and takes the result as a one-based call-site index.
  return Pad(context)->lpad_index + 2;
}

void _Unwind_SetIP(_Unwind_Context*, _Unwind_Word) {}

void* _Unwind_GetLanguageSpecificData(_Unwind_Context* context) {
  return reinterpret_cast<void*>(Pad(context)->lsda);
}

_Unwind_Ptr _Unwind_GetRegionStart(_Unwind_Context*) {
  return 0;
}
}
