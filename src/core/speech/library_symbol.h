// Functions of a library loaded when first needed (dlopen), so the programs
// start and work on without it.
#pragma once

#include <dlfcn.h>

namespace tavelin {

// Looks `name` up in `library` into the function pointer `into`; false when it is missing.
template <class F>
bool findSymbol(void* library, const char* name, F& into) {
  into = reinterpret_cast<F>(::dlsym(library, name));
  return into != nullptr;
}

}  // namespace tavelin
