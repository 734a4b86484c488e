import type { Meme } from '@lurq/schemas';
import type { ImApi } from '../im/im-api.ts';
import type { CustomMemeBatchDeps, CustomMemeCodec } from './custom-meme-batch.ts';
import { asCustomMeme, type CustomMemeStore } from './custom-meme-store.ts';

type Fetch = (url: string, init: RequestInit) => Promise<Response>;

async function sha256Hex(file: Blob): Promise<string> {
  const digest = await crypto.subtle.digest('SHA-256', await file.arrayBuffer());
  return [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('');
}

/** The PUT to the signed address, with exactly the signed headers; any answer but 2xx is a failure. */
export function signedPut(fetchImpl: Fetch = (url, init) => globalThis.fetch(url, init)) {
  return async (url: string, headers: Record<string, string>, body: Blob): Promise<void> => {
    const response = await fetchImpl(url, { method: 'PUT', headers, body, credentials: 'omit' });
    if (!response.ok) throw new Error(`upload answered ${response.status}`);
  };
}

/** The batch's calls over the messaging API and the cached custom list; `codec` is null on the desktop. */
export function customMemeBatchDeps(
  api: Pick<ImApi, 'memes'>,
  customMemes: CustomMemeStore,
  codec: CustomMemeCodec | null,
  fetchImpl?: Fetch,
): CustomMemeBatchDeps {
  return {
    codec,
    createSession: (body) => api.memes.uploadSession(body),
    complete: (sessionId) => api.memes.complete(sessionId),
    put: signedPut(fetchImpl),
    insert: (meme: Meme) => customMemes.getState().insert(asCustomMeme(meme)),
    sha256: sha256Hex,
    newRequestId: () => crypto.randomUUID(),
  };
}
