import type { HttpClient, RequestOptions } from '../../http/http-types.ts';
import { createCollaborationGroupApi, type CollaborationGroupApi } from '../collaboration-groups-api.ts';

export const GROUP_ACCOUNT_CHANGED = 'Group account changed';

export interface GroupSession {
  /** True while the signed-in user and the API base are those the session started with. */
  current(): boolean;
  /** The shared client's verbs, bound to the session like `api`, for island calls made under it. */
  http: HttpClient;
  api: CollaborationGroupApi;
}

/**
 * `createGroupSession`: the groups API bound to the account and API base of its creation. A call made, or
 * answered, after either changed fails with "Group account changed" and its answer is dropped.
 */
export function createGroupSession(
  http: HttpClient,
  scope: { userNo(): string | null; baseUrl(): string },
): GroupSession {
  const userNo = scope.userNo();
  const baseUrl = scope.baseUrl();
  const current = () => userNo !== null && scope.userNo() === userNo && scope.baseUrl() === baseUrl;
  const bound =
    (call: (path: string, options?: RequestOptions) => Promise<unknown>) =>
    async (path: string, options: RequestOptions = {}) => {
      if (!current()) throw new Error(GROUP_ACCOUNT_CHANGED);
      const outer = options.isContextCurrent;
      const data = await call(path, { ...options, isContextCurrent: () => current() && (outer?.() ?? true) }).catch(
        (error: unknown) => {
          throw current() ? error : new Error(GROUP_ACCOUNT_CHANGED);
        },
      );
      if (!current()) throw new Error(GROUP_ACCOUNT_CHANGED);
      return data;
    };
  const verbs: HttpClient = {
    ...http,
    get: bound((p, o) => http.get(p, o)),
    post: bound((p, o) => http.post(p, o)),
    put: bound((p, o) => http.put(p, o)),
    patch: bound((p, o) => http.patch(p, o)),
    delete: bound((p, o) => http.delete(p, o)),
  };
  return { current, http: verbs, api: createCollaborationGroupApi(verbs) };
}
