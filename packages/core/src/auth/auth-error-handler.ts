/** Called by the HTTP client on a 401 that a refresh could not cure; the auth store installs the sign-out. */
export const authErrorHandler: { onUnauthorized: () => void } = {
  onUnauthorized: () => {},
};
