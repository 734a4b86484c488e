/** A non-zero envelope code; `code` is the server's business code (401, 429, 44001 ...). */
export class ApiResponseError extends Error {
  override readonly name = 'ApiResponseError';
  readonly code: number;
  readonly data: unknown;
  readonly httpStatus?: number;

  constructor(code: number, message: string, data: unknown, httpStatus?: number) {
    super(message);
    this.code = code;
    this.data = data;
    if (httpStatus !== undefined) this.httpStatus = httpStatus;
  }
}
