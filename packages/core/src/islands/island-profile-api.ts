import type { HttpClient, RequestOptions } from '../http/http-types.ts';

const spacePath = (spaceNo: string) => `/api/spaces/${encodeURIComponent(spaceNo)}`;

/** A field left out goes as null, which the server reads as "leave unchanged". */
export interface AgentProfileUpdate {
  name?: string | null;
  avatar?: string | null;
}

export interface MyIslandProfileUpdate {
  nickname?: string | null;
  avatar?: string | null;
}

/** PUT the island's octopus: {name, avatar}. */
export async function callLurqUpdateAgentProfile(
  http: HttpClient,
  spaceNo: string,
  update: AgentProfileUpdate,
  options: RequestOptions = {},
): Promise<void> {
  await http.put(`${spacePath(spaceNo)}/agent`, {
    ...options,
    body: { name: update.name ?? null, avatar: update.avatar ?? null },
  });
}

/** PUT the signed-in user's profile on one island: {nickname, avatar}. */
export async function callLurqUpdateMyProfile(
  http: HttpClient,
  spaceNo: string,
  update: MyIslandProfileUpdate,
  options: RequestOptions = {},
): Promise<void> {
  await http.put(`${spacePath(spaceNo)}/me`, {
    ...options,
    body: { nickname: update.nickname ?? null, avatar: update.avatar ?? null },
  });
}
