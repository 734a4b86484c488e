import { describe, expect, it } from 'vitest';
import { pageText, renderedPath, seedSession, settledPath, signInByEmail } from '../src/app-fixtures.ts';
import { shellPerRow } from '../src/shell-per-row.ts';
import { makeDataDir, removeDataDir, startShell } from '../src/harness.ts';
import { clickButton, latestCode, typeInto, waitForText } from '../src/signin-fixtures.ts';
import type { Session } from '../src/webdriver.ts';
import { waitUntil } from '../src/webdriver.ts';

const rows = shellPerRow('landing', { resetAfterEach: false });

const location = (session: Session) => session.execute<string>('return location.pathname + location.search');

// The label alone: the Messages tab also carries the unread badge (a span with its count as aria-label).
const tabLabels = (session: Session) =>
  session.execute<string[]>(
    "return [...document.querySelectorAll('[role=tab]')].map((tab) => [...tab.querySelectorAll('span:not([aria-label])')].map((span) => span.textContent).join('').trim())",
  );

interface Held {
  auth: { status: string; session: { userNo: string } | null };
  stores: { profile: { profile: { userNo: string } | null } };
}

/** What the page holds in memory: the session view and every registered store (local builds only). */
const memory = async (session: Session) =>
  JSON.parse(await session.execute<string>('return window.__LURQ_INSPECT__()')) as Held;

/** Launch settings refresh when the window becomes active; repeated, since refreshes are throttled. */
const activateWindow = (session: Session) => session.execute("window.dispatchEvent(new Event('focus'))");

describe('the first screen after sign-in', () => {
  it.each([
    ['Kai, who has no nickname,', '/onboarding/profile', 'kai@lurq.test'],
    ['a new address', '/onboarding/profile', 'someone.new@lurq.test'],
    ['Mira, who has islands,', '/', 'mira@lurq.test'],
  ])('%s lands on %s', async (_name, landing, email) => {
    const signedIn = await rows.signIn(email, landing);
    expect(await renderedPath(signedIn.shell.session)).toBe(landing);
  });

  it('Noa, with a name and no islands, gets adding friends over "/", and Back shows "/"', async () => {
    const signedIn = await rows.signIn('noa@lurq.test', '/add-friends');
    const session = signedIn.shell.session;
    expect(await location(session)).toBe('/add-friends?entry=landing');
    await session.execute('history.back()');
    expect(await settledPath(session, '/')).toBe('/');
  });
});

describe('display language from the launch settings', () => {
  // A refresh of the settings switches the choice on without adopting the server's mode; Mira chose Korean on
  // this device before, so her stored mode takes effect the moment the choice is in force.
  it('switches the tab labels to Korean after a launch refresh, without a reload', async () => {
    const dataDir = await makeDataDir();
    const shell = await startShell(dataDir);
    rows.track({ shell, dataDir, stop: async () => (await shell.stop(), await removeDataDir(dataDir)) });
    const session = shell.session;
    await renderedPath(session);
    await session.execute("localStorage.setItem('@lurq/display_locale_mode_v1:100001', 'ko')");
    await seedSession(session, await signInByEmail(rows.standIn(), 'mira@lurq.test'));
    await settledPath(session, '/');
    expect(await tabLabels(session)).toEqual(['Messages', 'Missions', 'Me']);
    await session.execute('window.__sameDocument = true');
    await rows.standIn().control('POST', '/launch/settings', {
      userNo: '100001',
      settings: { displayLocale: { enabled: true, mode: 'ko' } },
    });
    await waitUntil(
      async () => {
        await activateWindow(session);
        return (await tabLabels(session))[0] === '메시지' ? true : null;
      },
      'the Korean tab labels',
      40_000,
    );
    expect(await tabLabels(session)).toEqual(['메시지', '미션', '나']);
    expect(await session.execute<boolean>('return window.__sameDocument === true')).toBe(true);
  });
});

describe('an account that loses its session', () => {
  it('leaves no trace of Mira once Theo signs in on the sign-in screen', async () => {
    const signedIn = await rows.signIn('mira@lurq.test');
    const session = signedIn.shell.session;
    expect((await memory(session)).auth.session?.userNo).toBe('100001');
    await rows.standIn().control('POST', '/tokens/expire', { userNo: '100001', refresh: true });
    await waitUntil(
      async () => {
        await activateWindow(session);
        return (await renderedPath(session)) === '/login' ? true : null;
      },
      'the sign-in screen after the revoked session',
      40_000,
    );
    await clickButton(session, 'Continue with email');
    await typeInto(session, 'Email address', 'theo@lurq.test');
    await clickButton(session, 'Continue');
    await waitForText(session, 'theo@lurq.test');
    await typeInto(session, '6-digit code', await latestCode('theo@lurq.test'));
    expect(await settledPath(session, '/', 30_000)).toBe('/');
    const held = await memory(session);
    expect([held.auth.session?.userNo, held.stores.profile.profile?.userNo]).toEqual(['100002', '100002']);
    // Theo shares islands with Mira, so she appears as his partner; nothing of her own account may remain:
    // her number as a session or profile owner, or her private conversations with the octopus.
    // (She stays in his islands' member lists, where he rightly sees her.)
    const memberLists = new Set(['partners', 'members']);
    const text = JSON.stringify(held, (key, value: unknown) => (memberLists.has(key) ? undefined : value));
    expect(text).not.toContain('"userNo":"100001"');
    expect(text).not.toMatch(/conv-ai-\d+-100001/);
    expect(await pageText(session)).not.toContain('Mira');
  });
});
