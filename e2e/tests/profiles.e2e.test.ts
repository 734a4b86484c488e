import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import {
  openPath,
  renderedPath,
  settledPath,
  startSignedInShell,
  startStandIn,
  type SignedInShell,
  type StandIn,
} from '../src/app-fixtures.ts';
import { saveScreenshot } from '../src/harness.ts';
import { clickButton, waitForText } from '../src/signin-fixtures.ts';
import type { Session } from '../src/webdriver.ts';
import { waitUntil } from '../src/webdriver.ts';

let standIn: StandIn;
let signedIn: SignedInShell | undefined;

beforeAll(async () => {
  standIn = await startStandIn();
});

afterAll(async () => {
  await standIn?.stop();
});

afterEach(async (context) => {
  if (signedIn && context.task.result?.state === 'fail') {
    await saveScreenshot(signedIn.shell.session, `profiles-${context.task.name.replace(/\W+/g, '-')}`).catch(
      () => undefined,
    );
  }
  await signedIn?.stop();
  signedIn = undefined;
  await standIn.control('POST', '/reset');
});

const location = (session: Session) => session.execute<string>('return location.pathname + location.search');

/** Empties the field with this aria-label and types `text` into it key by key, as a person would. */
async function retype(session: Session, label: string, text: string): Promise<void> {
  const reference = await waitUntil(
    () =>
      session.execute<Record<string, string> | null>('return document.querySelector(arguments[0])', [
        `input[aria-label="${label}"]`,
      ]),
    `the field "${label}"`,
  );
  const element = Object.values(reference)[0];
  for (const [action, body] of [
    ['clear', {}],
    ['value', { text }],
  ] as const) {
    const response = await fetch(`${session.url}/element/${element}/${action}`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify(body),
    });
    if (!response.ok) throw new Error(`${action} on "${label}" failed: HTTP ${response.status}`);
  }
}

const nameInvalid = (session: Session) =>
  session.execute<string | null>(
    'return document.querySelector(\'input[aria-label="Your name"]\')?.getAttribute("aria-invalid") ?? null',
  );

describe('first profile setup in the shell', () => {
  it('Kai picks a name and a costume: a refused name marks the line, a good one lands on adding friends over home', async () => {
    signedIn = await startSignedInShell(standIn, 'kai@lurq.test', '/onboarding/profile');
    const session = signedIn.shell.session;
    await retype(session, 'Your name', 'Lurq Admin');
    await waitUntil(async () => ((await nameInvalid(session)) === 'true' ? true : null), 'the refused name marked');
    await waitForText(session, "That name can't be used, try another");
    await retype(session, 'Your name', 'Kai');
    await waitUntil(async () => ((await nameInvalid(session)) === 'false' ? true : null), 'the good name unmarked');
    await waitUntil(
      () =>
        session.execute<boolean>(
          `const shuffle = document.querySelector('button[aria-label="Shuffle"]');
           if (!shuffle) return false;
           shuffle.click();
           return true;`,
        ),
      'the shuffle button',
    );
    await clickButton(session, "Let's go");
    expect(await settledPath(session, '/add-friends')).toBe('/add-friends');
    const saved = await standIn.control<Record<string, { data: { nickname?: string; avatar?: string } }>>(
      'GET',
      '/samples?userNo=100004',
    );
    expect(saved['GET /api/me/profile']!.data.nickname).toBe('Kai');
    expect(JSON.parse(saved['GET /api/me/profile']!.data.avatar ?? '{}')).toMatchObject({ type: 'octo' });
    expect(await location(session)).toBe('/add-friends?arrival=1&entry=landing');
    await session.execute('history.back()');
    expect(await settledPath(session, '/')).toBe('/');
  });

  it('Ren, who has islands, sees the welcome-back page first and lands on home alone', async () => {
    signedIn = await startSignedInShell(standIn, 'ren@lurq.test', '/onboarding/profile');
    const session = signedIn.shell.session;
    await waitForText(session, 'Long time no see!');
    await clickButton(session, 'Take 30 seconds');
    await waitForText(session, 'Set up your profile');
    await clickButton(session, "Let's go");
    expect(await settledPath(session, '/')).toBe('/');
    expect(await location(session)).toBe('/');
    expect(await session.execute<number>('return history.state?.idx ?? 0')).toBe(0);
  });
});

describe('profiles in the shell', () => {
  it('Mira opens the me tab and sees her name, avatar and shells', async () => {
    signedIn = await startSignedInShell(standIn, 'mira@lurq.test', '/');
    const session = signedIn.shell.session;
    await clickButton(session, 'Me');
    expect(await settledPath(session, '/me')).toBe('/me');
    await waitForText(session, 'Mira');
    await waitUntil(
      async () =>
        (await session.execute<string | null>(
          "return document.querySelector('[data-testid=wallet-balance]')?.textContent ?? null",
        )) === '12,840'
          ? true
          : null,
      'the balance',
    );
    expect(
      await session.execute<boolean>('return !!document.querySelector(\'[aria-label="Mira"], img[alt="Mira"]\')'),
    ).toBe(true);
    await waitForText(session, 'Lurq no. 520001');
    await saveScreenshot(session, 'profiles-me-tab');
  });

  it('Mira opens Theo’s profile from his avatar in Book club, and "Message" takes her to their chat', async () => {
    signedIn = await startSignedInShell(standIn, 'mira@lurq.test', '/');
    const session = signedIn.shell.session;
    await openPath(session, '/chat/group/conv-group-1002');
    // The chat settles into the pane beside the list first, so the avatar is looked up and pressed in one step.
    await waitUntil(
      () =>
        session.execute<true | undefined>(
          `const avatar = document.querySelector('[data-testid="chat-message-row"][data-role="them"] button[aria-label^="Theo"]');
           if (!avatar || avatar.disabled) return undefined;
           avatar.click();
           return true;`,
        ),
      'an avatar of Theo in Book club',
    );
    await waitForText(session, 'Fixing bikes on weekends. Ask me about trails.');
    expect(await renderedPath(session)).toBe('/profile/100002');
    await clickButton(session, 'Message');
    // Their chat shows: beside the list in this wide window (a page only in a narrow one).
    await waitUntil(
      () =>
        session.execute<true | undefined>(
          'return document.querySelector(`[data-testid="chat-screen"][data-conversation-id="${arguments[0]}"]`) ? true : undefined',
          ['conv-group-1001'],
        ),
      'the chat with Theo',
    );
  });
});
