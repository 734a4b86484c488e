import {
  authLoginResponseSchema,
  SINGLE_PARSE,
  spaceCardListSchema,
  type AuthLoginResponse,
  type SpaceCard,
} from '@lurq/schemas';
import { parseStrict } from '../errors/validation-error.ts';
import type { HttpClient, RequestOptions } from '../http/http-types.ts';

export interface AuthApi {
  sendOtp(phoneNumber: string, areaCode: string): Promise<unknown>;
  verifyOtp(
    phoneNumber: string,
    otp: string,
    areaCode: string,
    headers?: Record<string, string>,
  ): Promise<AuthLoginResponse>;
  appleLogin(
    body: { identityToken: string; authorizationCode: string; fullName: string | null },
    headers?: Record<string, string>,
  ): Promise<AuthLoginResponse>;
  googleLogin(idToken: string, headers?: Record<string, string>): Promise<AuthLoginResponse>;
  sendEmailOtp(email: string): Promise<unknown>;
  verifyEmailOtp(email: string, otp: string, headers?: Record<string, string>): Promise<AuthLoginResponse>;
  oneClickLogin(
    accessToken: string,
    options?: { signal?: AbortSignal },
    headers?: Record<string, string>,
  ): Promise<AuthLoginResponse>;
  refresh(refreshToken: string): Promise<AuthLoginResponse>;
  listSpaces(): Promise<SpaceCard[]>;
  deactivate(): Promise<unknown>;
  logout(): Promise<unknown>;
}

function withHeaders(options: RequestOptions, headers?: Record<string, string>): RequestOptions {
  return headers && Object.keys(headers).length > 0 ? { ...options, headers } : options;
}

export function createAuthApi(http: HttpClient): AuthApi {
  const login = async (path: string, options: RequestOptions, headers?: Record<string, string>) =>
    parseStrict(authLoginResponseSchema, await http.post(path, withHeaders(options, headers)));
  return {
    sendOtp: (phoneNumber, areaCode) => http.post('/api/auth/send-otp', { query: { phoneNumber, areaCode } }),
    verifyOtp: (phoneNumber, otp, areaCode, headers) =>
      login('/api/auth/verify-otp', { query: { phoneNumber, otp, areaCode } }, headers),
    appleLogin: (body, headers) => login('/api/auth/apple-login', { body }, headers),
    googleLogin: (idToken, headers) => login('/api/auth/google-login', { body: { idToken } }, headers),
    sendEmailOtp: (email) => http.post('/api/auth/send-email-otp', { query: { email } }),
    verifyEmailOtp: (email, otp, headers) => login('/api/auth/verify-email-otp', { query: { email, otp } }, headers),
    oneClickLogin: (accessToken, options, headers) =>
      login('/api/auth/one-click-login', { query: { accessToken }, signal: options?.signal }, headers),
    refresh: async (refreshToken) =>
      parseStrict(
        authLoginResponseSchema,
        await http.post('/api/auth/refresh-access-token', { body: { refreshToken }, skipAuthRefresh: true }),
        // every start refreshes once, on the way to the first screen
        SINGLE_PARSE,
      ),
    listSpaces: async () => parseStrict(spaceCardListSchema, await http.get('/api/spaces')),
    deactivate: () => http.post('/api/me/deactivate', { body: {} }),
    logout: () => http.post('/api/auth/logout', { skipAuthRefresh: true }),
  };
}
