import { parseStrict } from '../errors/validation-error.ts';
import type { HttpClient } from '../http/http-types.ts';
import { z } from 'zod';
import {
  QUICK_BAR_CONVERSATION_ID,
  quickBarChatRecordSchema,
  quickBarRecordSchema,
  type QuickBarChatRecord,
  type QuickBarRecord,
} from './quick-bar-model.ts';
import { lazySchema } from '@lurq/schemas';

/** What the controller needs of the server; the tests give a fake. */
export interface QuickBarTransport {
  read(): Promise<QuickBarRecord>;
  writeDefault(pinned: readonly string[], etag: string | null): Promise<QuickBarRecord>;
  writeChat(
    conversationId: string,
    pinned: readonly string[],
    etag: string | null,
    baseDefaultEtag?: string | null,
  ): Promise<QuickBarChatRecord & { evicted: string[] }>;
  /** Drops a chat's own set, which then follows the default again. */
  deleteChat(conversationId: string, etag: string | null): Promise<{ deleted: boolean }>;
  /** Makes a chat's own set the default and drops it from the chat. */
  promoteChat(
    conversationId: string,
    chatEtag: string | null,
    defaultEtag: string | null,
  ): Promise<{ default: { v: number; pinned: string[] | null; etag: string | null } }>;
}

const chatWriteAnswer = lazySchema(() =>
  quickBarChatRecordSchema.and(
    z.object({
      evicted: z
        .array(z.string())
        .nullish()
        .transform((v) => v ?? []),
    }),
  ),
);

const deleteAnswer = lazySchema(() => z.object({ deleted: z.boolean() }).passthrough());
const promoteAnswer = lazySchema(() =>
  z.object({ default: quickBarRecordSchema.pick({ v: true, pinned: true, etag: true }) }).passthrough(),
);

const etagHeaders = (etag: string | null): Record<string, string> =>
  etag ? { 'If-Match': etag } : { 'If-None-Match': '*' };

function chatPath(conversationId: string): string {
  if (!QUICK_BAR_CONVERSATION_ID.test(conversationId)) throw new Error('Quick bar conversation id is invalid');
  return `/api/me/quick-bar/chats/${conversationId}`;
}

/**
 * The quick bar's server calls. Writes are not replayed after a token refresh (the etag decides); a call that
 * ends after the scope it started in is gone fails. The controller bounds each call's time.
 */
export function createQuickBarApi(http: HttpClient, options: { isContextCurrent(): boolean }): QuickBarTransport {
  async function call<T>(run: () => Promise<T>): Promise<T> {
    const answer = await run();
    if (!options.isContextCurrent()) throw new Error('Quick bar context changed');
    return answer;
  }
  const common = { isContextCurrent: options.isContextCurrent, skipReplayAfterAuthRefresh: true };
  return {
    read: () => call(async () => parseStrict(quickBarRecordSchema, await http.get('/api/me/quick-bar', common))),
    writeDefault: (pinned, etag) =>
      call(async () =>
        parseStrict(
          quickBarRecordSchema,
          await http.put('/api/me/quick-bar', { ...common, headers: etagHeaders(etag), body: { v: 1, pinned } }),
        ),
      ),
    writeChat: (conversationId, pinned, etag, baseDefaultEtag) =>
      call(async () =>
        parseStrict(
          chatWriteAnswer,
          await http.put(chatPath(conversationId), {
            ...common,
            headers: etagHeaders(etag),
            body: { v: 1, pinned, ...(etag === null && baseDefaultEtag ? { baseDefaultEtag } : {}) },
          }),
        ),
      ),
    deleteChat: (conversationId, etag) =>
      call(async () =>
        parseStrict(
          deleteAnswer,
          await http.delete(chatPath(conversationId), { ...common, headers: etag ? { 'If-Match': etag } : {} }),
        ),
      ),
    promoteChat: (conversationId, chatEtag, defaultEtag) =>
      call(async () =>
        parseStrict(
          promoteAnswer,
          await http.post(`${chatPath(conversationId)}/promote`, { ...common, body: { chatEtag, defaultEtag } }),
        ),
      ),
  };
}
