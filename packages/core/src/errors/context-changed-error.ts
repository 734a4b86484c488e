export const REQUEST_CONTEXT_CHANGED_MESSAGE = 'Request context changed';

/** The account or backend changed while the request was out; its answer must not be delivered. */
export class RequestContextChangedError extends Error {
  readonly code = 'context_changed';

  constructor() {
    super(REQUEST_CONTEXT_CHANGED_MESSAGE);
  }
}

export function isRequestContextChanged(error: unknown): boolean {
  return error instanceof RequestContextChangedError;
}
