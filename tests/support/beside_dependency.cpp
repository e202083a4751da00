// The library a module built with the run path $ORIGIN finds beside itself
// (beside_module.cpp): it hands the function list of the module that
// VELNOR_BESIDE_MODULE names (the test token's), so that the pair signs.

#include <dlfcn.h>

#include <cstdlib>

extern "C" __attribute__((visibility("default"))) unsigned long velnor_beside_function_list(void** list) {
  constexpr unsigned long kGeneralError = 5;  // CKR_GENERAL_ERROR
  const char* module = std::getenv("VELNOR_BESIDE_MODULE");
  void* handle = module ? ::dlopen(module, RTLD_NOW | RTLD_LOCAL) : nullptr;
  if (handle == nullptr) return kGeneralError;
  using GetFunctionList = unsigned long (*)(void**);
  auto get = reinterpret_cast<GetFunctionList>(::dlsym(handle, "C_GetFunctionList"));
  return get ? get(list) : kGeneralError;
}
