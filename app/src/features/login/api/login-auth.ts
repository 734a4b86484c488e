import type { AuthController } from '@lurq/core';

/** The sign-in operations the screens need; each login resolves once the session is in place. */
export interface LoginAuthOps {
  sendEmailOtp(email: string): Promise<unknown>;
  verifyEmailOtp(email: string, code: string): Promise<unknown>;
  sendOtp(phoneNumber: string, areaCode: string): Promise<unknown>;
  verifyOtp(phoneNumber: string, code: string, areaCode: string): Promise<unknown>;
  googleLogin(idToken: string): Promise<unknown>;
}

/** The session owner's operations; its session view follows each login. */
export function controllerAuthOps(controller: AuthController): LoginAuthOps {
  return {
    sendEmailOtp: (email) => controller.sendEmailOtp(email),
    verifyEmailOtp: (email, code) => controller.verifyEmailOtp(email, code),
    sendOtp: (phoneNumber, areaCode) => controller.sendOtp(phoneNumber, areaCode),
    verifyOtp: (phoneNumber, code, areaCode) => controller.verifyOtp(phoneNumber, code, areaCode),
    googleLogin: (idToken) => controller.googleLogin(idToken),
  };
}
