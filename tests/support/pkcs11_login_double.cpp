// A PKCS #11 module for the tests: the software token's module with its login
// answered by the test. It forwards every call to the real module, except:
//   C_Login   answers the result in VELNOR_TEST_LOGIN_RESULT (hexadecimal)
//             when the variable is set, and forwards otherwise;
//   C_Finalize leaves the real module initialized for the other users in
//             the process.
// velnor_login_double_counts gives the C_Login and C_Logout calls so far.

#include <dlfcn.h>

#include <cstdlib>

#include <p11-kit/pkcs11.h>

namespace {

CK_FUNCTION_LIST forwarded;
CK_FUNCTION_LIST_PTR real = nullptr;
int logins = 0;
int logouts = 0;

CK_RV DoubleInitialize(CK_VOID_PTR args) {
  const CK_RV result = real->C_Initialize(args);
  return result == CKR_CRYPTOKI_ALREADY_INITIALIZED ? CKR_OK : result;
}

CK_RV DoubleFinalize(CK_VOID_PTR) { return CKR_OK; }

CK_RV DoubleLogin(CK_SESSION_HANDLE session, CK_USER_TYPE user, CK_UTF8CHAR_PTR pin,
                  CK_ULONG length) {
  ++logins;
  if (const char* answer = std::getenv("VELNOR_TEST_LOGIN_RESULT"); answer && *answer)
    return std::strtoul(answer, nullptr, 16);
  return real->C_Login(session, user, pin, length);
}

CK_RV DoubleLogout(CK_SESSION_HANDLE session) {
  ++logouts;
  return real->C_Logout(session);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) CK_RV C_GetFunctionList(CK_FUNCTION_LIST_PTR_PTR list) {
  if (!real) {
    void* module = dlopen(VELNOR_SOFTHSM2_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!module) return CKR_GENERAL_ERROR;
    auto get = reinterpret_cast<CK_C_GetFunctionList>(dlsym(module, "C_GetFunctionList"));
    if (!get || get(&real) != CKR_OK) return CKR_GENERAL_ERROR;
    forwarded = *real;
    forwarded.C_Initialize = DoubleInitialize;
    forwarded.C_Finalize = DoubleFinalize;
    forwarded.C_Login = DoubleLogin;
    forwarded.C_Logout = DoubleLogout;
  }
  *list = &forwarded;
  return CKR_OK;
}

__attribute__((visibility("default"))) void velnor_login_double_counts(int* login, int* logout) {
  *login = logins;
  *logout = logouts;
}

}
