import {
  islandPrivacySchema,
  privateModeSchema,
  privateModeUpdateSchema,
  socialContentSchema,
  type IslandPrivacy,
  type PrivateModeSettings,
  type PrivateModeUpdate,
  type SocialContentKind,
  type SocialContentPage,
} from '@lurq/schemas';
import { parseStrict } from '../errors/validation-error.ts';
import type { HttpClient, RequestOptions } from '../http/http-types.ts';
import { PrivacyError } from './privacy-errors.ts';

export const PRIVACY_REQUEST_LIMIT_MS = 15_000;
const PRIVATE_MODE_PATH = '/api/me/private-mode';
const SOCIAL_CONTENT_PAGE_SIZE = 20;

/** What every call takes from its caller: the test that its context (scope, generation) still holds. */
export interface PrivacyCallOptions {
  isContextCurrent?: () => boolean;
}

export interface PrivacyApi {
  read(options?: PrivacyCallOptions): Promise<PrivateModeSettings>;
  /** Rejects with a ValidationError before sending when the update is not a valid one. */
  update(update: PrivateModeUpdate, options?: PrivacyCallOptions): Promise<PrivateModeSettings>;
  island(spaceNo: string, options?: PrivacyCallOptions): Promise<IslandPrivacy>;
  ownContent(kind: SocialContentKind, cursor: string | null, options?: PrivacyCallOptions): Promise<SocialContentPage>;
  deleteContent(kind: SocialContentKind, id: number, options?: PrivacyCallOptions): Promise<void>;
}

export interface PrivacyApiDeps {
  httpClient: HttpClient;
  /** The signed-in user; settings answered for anyone else are refused. */
  currentUserNo(): string | null;
}

/** Runs one request with the 15 s limit; the request is aborted when the limit passes first. */
async function limited<T>(send: (options: RequestOptions) => Promise<T>, options: PrivacyCallOptions): Promise<T> {
  const controller = new AbortController();
  let timer: ReturnType<typeof setTimeout> | undefined;
  const limit = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new PrivacyError('timeout')), PRIVACY_REQUEST_LIMIT_MS);
  });
  try {
    return await Promise.race([send({ signal: controller.signal, isContextCurrent: options.isContextCurrent }), limit]);
  } catch (error) {
    controller.abort();
    throw error;
  } finally {
    clearTimeout(timer);
  }
}

export function createPrivacyApi(deps: PrivacyApiDeps): PrivacyApi {
  const { httpClient: http } = deps;

  function ownSettings(reply: unknown, userNo: string | null): PrivateModeSettings {
    const settings = parseStrict(privateModeSchema, reply);
    if (userNo === null || settings.userNo !== userNo) throw new PrivacyError('account_mismatch');
    return settings;
  }

  return {
    async read(options = {}) {
      const userNo = deps.currentUserNo();
      return ownSettings(await limited((request) => http.get(PRIVATE_MODE_PATH, request), options), userNo);
    },

    async update(update, options = {}) {
      const body = parseStrict(privateModeUpdateSchema, update);
      const userNo = deps.currentUserNo();
      const reply = await limited(
        (request) => http.put(PRIVATE_MODE_PATH, { ...request, body, skipReplayAfterAuthRefresh: true }),
        options,
      );
      return ownSettings(reply, userNo);
    },

    async island(spaceNo, options = {}) {
      const path = `${PRIVATE_MODE_PATH}/islands/${encodeURIComponent(spaceNo)}`;
      return parseStrict(islandPrivacySchema, await limited((request) => http.get(path, request), options));
    },

    async ownContent(kind, cursor, options = {}) {
      const query = { kind, cursor: cursor ?? undefined, limit: SOCIAL_CONTENT_PAGE_SIZE };
      const reply = await limited((request) => http.get('/api/me/social-content', { ...request, query }), options);
      return parseStrict(socialContentSchema, reply);
    },

    async deleteContent(kind, id, options = {}) {
      const path =
        kind === 'POST' ? `/api/dock-posts/${encodeURIComponent(id)}` : `/api/dock-comments/${encodeURIComponent(id)}`;
      await limited((request) => http.delete(path, { ...request, skipReplayAfterAuthRefresh: true }), options);
    },
  };
}
