import { z } from 'zod';
import { parseStrict } from '../errors/validation-error.ts';
import type { HttpClient } from '../http/http-types.ts';

const linkCheckSchema = z.object({ allow: z.boolean() });

/** POST "/api/im/link-check": whether a link found in a message may be opened. */
export async function callLinkCheck(
  http: HttpClient,
  url: string,
  messageId: string | null,
  signal?: AbortSignal,
): Promise<{ allow: boolean }> {
  const body: Record<string, unknown> = { url };
  if (messageId) body.messageId = messageId;
  return parseStrict(linkCheckSchema, await http.post('/api/im/link-check', { body, signal }));
}

/** GET "/api/im/reaction-types", unparsed: the catalogue store checks it option by option. */
export function callReactionTypes(http: HttpClient): Promise<unknown> {
  return http.get('/api/im/reaction-types');
}
