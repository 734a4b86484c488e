import { describe, expect, it } from 'vitest';
import { createHttpClient } from '../http/http-client.ts';
import { createFakeTransport, ok } from '../testing/fake-transport.ts';
import { createProfileStore, PROFILE_CONTEXT_CHANGED } from './profile-store.ts';

function setUp(handler: (method: string, body: unknown) => Promise<unknown> | unknown) {
  let userNo: string | null = '7';
  const { transport, calls } = createFakeTransport(async (_url, request) =>
    ok(await handler(request.method, request.body === undefined ? undefined : JSON.parse(request.body))),
  );
  const httpClient = createHttpClient({ baseUrl: 'http://h', getContext: () => ({}), fetchImpl: transport });
  const store = createProfileStore({ httpClient, currentUserNo: () => userNo });
  return { store, calls, switchUser: (next: string | null) => void (userNo = next) };
}

const deferred = <T>() => {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((r) => (resolve = r));
  return { promise, resolve };
};

describe('profile store update', () => {
  it('sends only the given fields and stores the answer over a load still on its way', async () => {
    const load = deferred<unknown>();
    const { store, calls } = setUp((method, body) =>
      method === 'GET' ? load.promise : { userNo: '7', ...(body as object) },
    );
    const loading = store.getState().ensureProfile();
    await store.getState().update({ nickname: 'Ann' });
    expect(calls[1]?.body).toBe('{"nickname":"Ann"}');
    load.resolve({ userNo: '7', nickname: '' });
    await loading;
    expect(store.getState().profile).toMatchObject({ nickname: 'Ann', nicknameConfirmed: false });
  });

  it.each<[string, (ctx: { switchUser(n: string | null): void; abort(): void }) => void]>([
    ['the account changes', ({ switchUser }) => switchUser('8')],
    ['the caller aborts', ({ abort }) => abort()],
  ])('fails with the context text and stores nothing when %s before the answer', async (_name, interrupt) => {
    const answer = deferred<unknown>();
    const { store, switchUser } = setUp(() => answer.promise);
    const controller = new AbortController();
    const writing = store.getState().update({ nickname: 'Ann' }, controller.signal);
    interrupt({ switchUser, abort: () => controller.abort() });
    answer.resolve({ userNo: '7', nickname: 'Ann' });
    await expect(writing).rejects.toThrow(PROFILE_CONTEXT_CHANGED);
    expect(store.getState().profile).toBeNull();
  });
});
