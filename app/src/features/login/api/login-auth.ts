import { useAuthStore } from '@lurq/core';

/** The sign-in operations the screens need; each login resolves once the session is in place. */
export interface LoginAuthOps {
  sendEmailOtp(email: string): Promise<unknown>;
  verifyEmailOtp(email: string, code: string): Promise<unknown>;
  sendOtp(phoneNumber: string, areaCode: string): Promise<unknown>;
  verifyOtp(phoneNumber: string, code: string, areaCode: string): Promise<unknown>;
  googleLogin(idToken: string): Promise<unknown>;
}

/** The application's session store: a login there also resets the island view and own profile. */
export const storeAuthOps: LoginAuthOps = {
  sendEmailOtp: (email) => useAuthStore.getState().sendEmailOtp(email),
  verifyEmailOtp: (email, code) => useAuthStore.getState().verifyEmailOtp(email, code),
  sendOtp: (phoneNumber, areaCode) => useAuthStore.getState().sendOtp(phoneNumber, areaCode),
  verifyOtp: (phoneNumber, code, areaCode) => useAuthStore.getState().verifyOtp(phoneNumber, code, areaCode),
  googleLogin: (idToken) => useAuthStore.getState().googleLogin(idToken),
};
