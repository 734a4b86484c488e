import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useDisplayLocaleStore } from '../i18n/display-locale-store.ts';
import { makeToken, ok } from '../testing/fake-transport.ts';
import { setUpServices } from '../testing/services-harness.ts';
import { createKeyValueStorage, createMemoryStorage } from '../storage/key-value-storage.ts';

const login = (userNo: string) => ok({ status: 'LOGIN_COMPLETED', accessToken: makeToken(userNo), refreshToken: 'r' });

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  vi.useRealTimers();
});

describe('the shared client wiring', () => {
  it('sends the common query values and the agent headers on island and sign-in paths only', async () => {
    const { services, calls } = setUpServices(() => ok());
    await services.httpClient.get('/api/spaces?x=1');
    await services.httpClient.get('/api/launch', { query: { appVersion: '1.11.1' } });
    expect(calls[0]?.url).toBe(
      'http://127.0.0.1:8787/api/spaces?x=1&cardCatalog=5&channel=dev&version=1.11.1&build=10110110&api_region=global&api_lang=en-US&api_tz=Europe%2FBerlin',
    );
    expect(calls[0]?.headers).toEqual({ 'X-Lurq-Direct-Ai': '1', 'X-Lurq-Agent-Settings': '1' });
    expect(calls[1]?.headers).toEqual({});
    expect(new URL(calls[1]?.url ?? '').searchParams.get('appVersion')).toBe('1.11.1');
  });

  it('sends the display locale only while the choice is on, and the caller headers win', async () => {
    const { services, calls } = setUpServices(() => ok());
    await services.httpClient.post('/api/auth/x', { headers: { 'X-Lurq-Direct-Ai': '0' } });
    useDisplayLocaleStore.setState({ enabled: true, mode: 'ko' });
    await services.httpClient.get('/api/me');
    expect(calls[0]?.headers['X-Lurq-Direct-Ai']).toBe('0');
    expect(calls[0]?.headers['X-Lurq-Locale']).toBeUndefined();
    expect(calls[1]?.headers['X-Lurq-Locale']).toBe('ko-KR');
  });

  it('asks the group context for writes only and feeds it every non-sensitive answer', async () => {
    const headerFor = vi.fn(() => 'g1:2:1');
    const observe = vi.fn();
    const { services, calls } = setUpServices(() => ok({ id: 1 }), {}, null, {
      groupRequestContext: { headerFor, observe },
    });
    await services.httpClient.get('/api/groups/g1');
    await services.httpClient.post('/api/groups/g1/x', { body: { a: 1 } });
    expect(calls.map((c) => c.headers['X-Lurq-Group-Context'])).toEqual([undefined, 'g1:2:1']);
    expect(headerFor).toHaveBeenCalledWith('http://127.0.0.1:8787|', '/api/groups/g1/x', { a: 1 }, undefined);
    expect(observe).toHaveBeenCalledTimes(2);
  });

  it('drops an answer that arrives after the account changed, without a failure record', async () => {
    let release: () => void = () => undefined;
    const { services, events } = setUpServices(({ path }) => {
      if (path === '/api/slow') return new Promise((resolve) => (release = () => resolve(ok('late'))));
      return path.endsWith('verify-otp') ? login('u2') : ok();
    });
    const slow = services.httpClient.get('/api/slow');
    await vi.advanceTimersByTimeAsync(0);
    await services.authController.verifyOtp('555', '1', '1');
    release();
    await expect(slow).rejects.toThrow('Request context changed');
    expect(events.filter((e) => e.name === 'app_api_request_fail')).toEqual([]);
  });

  it('shares one token refresh between concurrent 401s', async () => {
    const fresh = makeToken('u1', { gen: 2 });
    const stale = JSON.stringify({ userNo: 'u1', accessToken: makeToken('u1'), refreshToken: 'r', spaces: [] });
    const { services, calls } = setUpServices(
      ({ path, auth }) => {
        if (path === '/api/auth/refresh-access-token') {
          return ok({ status: 'LOGIN_COMPLETED', accessToken: fresh, refreshToken: 'r2' });
        }
        return auth === `Bearer ${fresh}` ? ok(path) : { status: 401, body: { code: 401 } };
      },
      { 'brivane.auth.session.v2': stale },
    );
    await services.authController.bootstrap();
    await expect(Promise.all([services.httpClient.get('/api/a'), services.httpClient.get('/api/b')])).resolves.toEqual([
      '/api/a',
      '/api/b',
    ]);
    expect(calls.filter((c) => c.url.includes('refresh-access-token'))).toHaveLength(1);
  });

  it('keeps the session in an injected secure storage, never in the page storage', async () => {
    const secure = createMemoryStorage();
    const { memory, services } = setUpServices(
      () => login('u4'),
      {},
      createKeyValueStorage(() => secure),
    );
    await services.authController.verifyOtp('555', '1', '1');
    expect(JSON.parse(secure.getItem('brivane.auth.session.v2') ?? '{}').userNo).toBe('u4');
    expect(memory.getItem('brivane.auth.session.v2')).toBeNull();
  });

  it('reports failures with the endpoint templated', async () => {
    const { services, events } = setUpServices(() => ({ status: 404, body: { code: 404, message: 'gone' } }));
    await services.httpClient.get('/api/im/conversations/123/messages?after=1').catch(() => undefined);
    expect(events[0]).toMatchObject({
      name: 'app_api_request_fail',
      props: { endpoint: '/api/im/conversations/:id/messages', http_status: 404, error_kind: 'http', outcome: 'fail' },
    });
  });
});
