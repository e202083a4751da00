// A PKCS #11 module as a card maker ships one: built with the run path
// $ORIGIN, it finds the library it needs (beside_dependency.cpp) in its own
// folder. Its function list is the one that library hands.

extern "C" unsigned long velnor_beside_function_list(void** list);

extern "C" __attribute__((visibility("default"))) unsigned long C_GetFunctionList(void** list) {
  return velnor_beside_function_list(list);
}
