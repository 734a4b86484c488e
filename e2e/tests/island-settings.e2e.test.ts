import { describe, expect, it } from 'vitest';
import { openPath } from '../src/app-fixtures.ts';
import { shellPerRow } from '../src/shell-per-row.ts';
import { saveScreenshot } from '../src/harness.ts';
import { clickButton, typeInto, waitForText } from '../src/signin-fixtures.ts';
import { waitUntil, type Session } from '../src/webdriver.ts';

const rows = shellPerRow('island-settings');

interface Card {
  spaceNo: string;
  group: { displayName?: string; title?: string; notificationSettings?: { level: string } };
  agent?: { replyMode?: string | null };
}

async function theoIslandOf(userNo: string): Promise<Card> {
  const samples = await rows.standIn().control<Record<string, { data: Card[] }>>('GET', `/samples?userNo=${userNo}`);
  return samples['GET /api/spaces']!.data.find((card) => card.spaceNo === '1001')!;
}

/** Presses the settings row whose title reads exactly `title` (its value sits beside it in the same button). */
async function pressRow(session: Session, title: string) {
  await waitUntil(
    () =>
      session.execute<boolean>(
        `const row = [...document.querySelectorAll('main button')].find(
           (b) => [...b.querySelectorAll('span')].some((s) => s.textContent.trim() === arguments[0]));
         if (!row) return false;
         row.click();
         return true;`,
        [title],
      ),
    `the row "${title}"`,
  );
}

/** Every picture on the page has loaded and been painted. */
async function picturesDrawn(session: Session) {
  await waitUntil(
    () => session.execute<boolean>('return [...document.images].every((img) => img.complete && img.naturalWidth > 0)'),
    'the pictures of the page',
  );
  await session.executeAsync(
    `const done = arguments[arguments.length - 1];
     Promise.all([...document.images].map((img) => img.decode().catch(() => undefined))).then(() =>
       requestAnimationFrame(() => requestAnimationFrame(() => done())));`,
  );
}

// Group islands such as Book club are collaboration groups, whose settings are the groups' own page; the island
// settings are those of Mira and Theo's island.
describe("an island's settings in the real shell", () => {
  it('renames the island from the chat header and mutes it; the list shows it muted', async () => {
    const signedIn = await rows.signIn('mira@lurq.test');
    const session = signedIn.shell.session;
    await openPath(session, '/chat/group/conv-group-1001');
    await waitUntil(
      () =>
        session.execute<boolean>(
          `const more = document.querySelector('[data-testid=chat-screen] button[aria-label="More"]');
           if (!more) return false;
           more.click();
           return true;`,
        ),
      'the chat header\'s "More"',
    );
    await waitUntil(
      () => session.execute<boolean>('return location.pathname === "/group/conv-group-1001"'),
      'settings',
    );

    await pressRow(session, 'Island name');
    await typeInto(session, 'Island name', '\uE003'.repeat(40) + 'Page turners');
    await clickButton(session, 'Save');
    await waitUntil(async () => (await theoIslandOf('100001')).group.title === 'Page turners', 'the new name stored');

    await waitForText(session, "You won't be alerted about new messages here.");
    await session.execute('document.querySelector(\'[role=switch][aria-label="Mute notifications"]\').click()');
    await waitUntil(
      async () => (await theoIslandOf('100001')).group.notificationSettings?.level === 'NONE',
      'the island muted on the server',
    );

    await openPath(session, '/');
    await waitUntil(
      () =>
        session.execute<boolean>(
          `const card = document.querySelector('section[data-space-no="1001"]');
           return card?.getAttribute('aria-label') === 'Page turners' && !!card.querySelector('[aria-label="Muted"]')`,
        ),
      'Page turners shown muted in the list',
    );
  });

  it('quiets the octopus from the chip row above the composer; the settings page shows the new mode', async () => {
    const signedIn = await rows.signIn('mira@lurq.test');
    const session = signedIn.shell.session;
    await openPath(session, '/chat/group/conv-group-1001');
    const switchState = () =>
      session.execute<string | null>(
        `const chip = document.querySelector('[data-testid=chat-screen] [data-testid=chat-quick-bar] [data-testid=chat-agent-mode]');
         return chip ? chip.getAttribute('aria-checked') + ' ' + chip.textContent : null;`,
      );
    await waitUntil(
      async () => (await switchState()) === 'false Replies freely',
      'the free octopus above the composer',
    );
    await session.execute("document.querySelector('[data-testid=chat-agent-mode]').click()");
    await waitUntil(
      async () => (await switchState()) === "true Replies when @'d",
      'the quiet octopus above the composer',
    );
    await waitForText(session, 'Octo will reply only when you @ it');
    await waitUntil(
      async () => (await theoIslandOf('100001')).agent?.replyMode === 'MENTION_ONLY',
      'the quiet mode held by the stand-in',
    );

    await openPath(session, '/group/conv-group-1001');
    await waitUntil(
      () =>
        session.execute<boolean>(
          `const row = document.querySelector('[data-testid=island-reply-mode-row] [role=switch]');
           return row?.getAttribute('aria-checked') === 'true';`,
        ),
      'the settings page showing the quiet mode',
    );
  });

  it("shows the octopus and the members' avatars, framed where they wear a frame", async () => {
    const signedIn = await rows.signIn('mira@lurq.test');
    const session = signedIn.shell.session;
    await openPath(session, '/group/conv-group-1001');
    await waitUntil(
      () =>
        session.execute<boolean>(
          `return !!document.querySelector('[data-testid=island-agent-avatar] [data-avatar-form=costume]') &&
             document.querySelectorAll('[data-testid=island-members] [data-avatar-form]').length >= 3`,
        ),
      'the octopus in its costume and the two members',
    );
    // Theo wears a pixel avatar in a frame.
    expect(
      await session.execute<boolean>(
        "return !!document.querySelector('[data-testid=island-members] [data-avatar-form=pixel]')",
      ),
    ).toBe(true);
    await picturesDrawn(session);
    await saveScreenshot(session, 'island-settings-avatars');

    await session.execute("document.querySelector('[data-testid=island-agent-avatar]').click()");
    await waitUntil(() => session.execute<boolean>('return location.pathname === "/costume"'), 'the costume editor');
    await waitForText(session, 'Dress up your octopus');
  });
});
