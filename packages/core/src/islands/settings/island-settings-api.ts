import { z } from 'zod';
import { parseStrict } from '../../errors/validation-error.ts';
import type { HttpClient, RequestOptions } from '../../http/http-types.ts';
import { lazySchema } from '@lurq/schemas';

const spacePath = (spaceNo: string) => `/api/spaces/${encodeURIComponent(spaceNo)}`;

export const agentPersonasSchema = lazySchema(() =>
  z.object({
    current: z.string().nullish(),
    options: z.array(z.object({ code: z.string(), label: z.string(), description: z.string().nullish() })),
  }),
);
export type AgentPersonas = z.infer<typeof agentPersonasSchema>;

const directAiSchema = lazySchema(() => z.object({ conversationId: z.string().min(1) }));

export async function callLurqListAgentPersonas(
  http: HttpClient,
  spaceNo: string,
  options: RequestOptions = {},
): Promise<AgentPersonas> {
  return parseStrict(agentPersonasSchema, await http.get(`${spacePath(spaceNo)}/agent/personas`, options));
}

/** `idempotencyKey` null: the island's first personality, which the server takes without a key. */
export async function callLurqUpdateAgentPersona(
  http: HttpClient,
  spaceNo: string,
  body: { conversationId: string; persona: string },
  idempotencyKey: string | null,
  options: RequestOptions = {},
): Promise<void> {
  const headers = idempotencyKey ? { ...options.headers, 'Idempotency-Key': idempotencyKey } : options.headers;
  await http.put(`${spacePath(spaceNo)}/agent/persona`, { ...options, headers, body });
}

export async function callLurqCreateDirectAi(
  http: HttpClient,
  spaceNo: string,
  options: RequestOptions = {},
): Promise<string> {
  return parseStrict(directAiSchema, await http.post(`${spacePath(spaceNo)}/direct-ai`, options)).conversationId;
}

export async function callLurqLeaveSpace(http: HttpClient, spaceNo: string, options: RequestOptions = {}) {
  await http.post(`${spacePath(spaceNo)}/leave`, options);
}

/** Ends the friendship; `keep` archives the shared island instead of leaving it. */
export async function callLurqDeleteFriend(
  http: HttpClient,
  userNo: string,
  keep: boolean,
  options: RequestOptions = {},
): Promise<void> {
  await http.post(`/api/friend/${encodeURIComponent(userNo)}/delete`, { ...options, body: { keep } });
}
