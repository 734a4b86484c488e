import { islandPinsSnapshotSchema, islandPinUpdateSchema, type IslandPinsSnapshot } from '@lurq/schemas';
import { parseStrict } from '../../errors/validation-error.ts';
import type { HttpClient, RequestOptions } from '../../http/http-types.ts';

export const ISLAND_PINS_REQUEST_LIMIT_MS = 15_000;
export const ISLAND_PINS_TIMEOUT_MESSAGE = 'Island pins request timeout';
const PINS_PATH = '/api/me/island-pins';

/** A failed pins call; `httpStatus` is set when an answer arrived (a timeout or a cut connection has none). */
export class IslandPinsRequestError extends Error {
  override readonly name = 'IslandPinsRequestError';
  readonly httpStatus: number | null;

  constructor(message: string, httpStatus: number | null, options?: { cause?: unknown }) {
    super(message, options);
    this.httpStatus = httpStatus;
  }
}

export interface IslandPinsCallOptions {
  isContextCurrent?: () => boolean;
}

export interface IslandPinsApi {
  get(options?: IslandPinsCallOptions): Promise<IslandPinsSnapshot>;
  put(
    conversationId: string,
    update: { pinned: boolean; expectedRevision: number },
    options?: IslandPinsCallOptions,
  ): Promise<IslandPinsSnapshot>;
}

/** Runs one call under the 15 s limit (aborted when the limit passes) and gives its failure the HTTP status. */
async function limited(
  send: (options: RequestOptions) => Promise<unknown>,
  options: IslandPinsCallOptions,
): Promise<IslandPinsSnapshot> {
  const controller = new AbortController();
  let status: number | null = null;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const limit = new Promise<never>((_, reject) => {
    timer = setTimeout(
      () => reject(new IslandPinsRequestError(ISLAND_PINS_TIMEOUT_MESSAGE, null)),
      ISLAND_PINS_REQUEST_LIMIT_MS,
    );
  });
  const request: RequestOptions = {
    signal: controller.signal,
    isContextCurrent: options.isContextCurrent,
    onHttpStatus: (value) => {
      status = value;
    },
  };
  try {
    const reply = await Promise.race([send(request), limit]);
    return parseStrict(islandPinsSnapshotSchema, reply);
  } catch (error) {
    controller.abort();
    if (error instanceof IslandPinsRequestError) throw error;
    const message = error instanceof Error ? error.message : String(error);
    throw new IslandPinsRequestError(message, status, { cause: error });
  } finally {
    clearTimeout(timer);
  }
}

/** `createIslandPinsApi`: the account's island pins on the server, read and changed one conversation at a time. */
export function createIslandPinsApi(http: HttpClient): IslandPinsApi {
  return {
    get: (options = {}) => limited((request) => http.get(PINS_PATH, request), options),
    put(conversationId, update, options = {}) {
      const body = parseStrict(islandPinUpdateSchema, update);
      const path = `${PINS_PATH}/${encodeURIComponent(conversationId)}`;
      // A pin write is never sent twice on its own: a token refresh must not replay it with a stale revision.
      return limited((request) => http.put(path, { ...request, body, skipReplayAfterAuthRefresh: true }), options);
    },
  };
}
