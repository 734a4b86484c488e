import { describe, it } from 'vitest';
import { openPath } from '../src/app-fixtures.ts';
import { shellPerRow } from '../src/shell-per-row.ts';
import { saveScreenshot } from '../src/harness.ts';
import { clickButton, typeInto, waitForText } from '../src/signin-fixtures.ts';
import { waitUntil, type Session } from '../src/webdriver.ts';

const rows = shellPerRow('archive');

/** Clicks the first element the selector finds once it is there. */
async function press(session: Session, selector: string, what: string) {
  await waitUntil(
    () =>
      session.execute<boolean>(
        `const element = document.querySelector(arguments[0]);
         if (!element) return false;
         element.click();
         return true;`,
        [selector],
      ),
    what,
  );
}

const onPath = (session: Session, path: string) =>
  waitUntil(() => session.execute<boolean>('return location.pathname === arguments[0]', [path]), `the page ${path}`);

describe("the archive of Mira's island with Theo, in the real shell", () => {
  it('Mira removes Theo keeping the archive, reads it, searches it and removes it', async () => {
    await rows.standIn().control('POST', '/launch/settings', {
      userNo: '100001',
      settings: { friendRelationV2: { enabled: true } },
    });
    const { firstSeq, lastSeq } = await rows
      .standIn()
      .control<{ firstSeq: number; lastSeq: number }>('POST', '/im/bulk-insert', {
        conversationId: 'conv-group-1001',
        count: 40,
        sender: '100002',
        text: 'text',
      });
    const newest = `text ${lastSeq}`;
    const hit = `text ${firstSeq + 4}`;
    const signedIn = await rows.signIn('mira@lurq.test');
    const session = signedIn.shell.session;

    await openPath(session, '/group/conv-group-1001');
    await waitUntil(
      () =>
        session.execute<boolean>(
          `const row = [...document.querySelectorAll('main button')].find(
             (b) => [...b.querySelectorAll('span')].some((s) => s.textContent.trim() === 'Remove friend'));
           if (!row) return false;
           row.click();
           return true;`,
        ),
      'the row "Remove friend"',
    );
    // the sheet's own "Remove friend", with keeping the archive left on as it opens
    await waitUntil(
      () =>
        session.execute<boolean>(
          `const sheet = document.querySelector('[role=dialog][aria-label="Remove friend"]');
           const keep = sheet?.querySelector('[role=switch]');
           const go = [...(sheet?.querySelectorAll('button') ?? [])].find((b) => b.textContent.trim() === 'Remove friend');
           if (!go || keep?.getAttribute('aria-checked') !== 'true') return false;
           go.click();
           return true;`,
        ),
      'the sheet\'s "Remove friend" with the archive kept',
    );
    await onPath(session, '/');

    await press(session, 'button[data-archived][data-space-no="1001"]', 'the archived island in the list');
    await onPath(session, '/archive/1001');
    await waitForText(session, newest);
    await waitForText(session, 'This archive is read-only');

    await press(session, '[data-testid=archive-menu-button]', 'the archive menu');
    await clickButton(session, 'Search the archive');
    await typeInto(session, 'Search messages', hit);
    await press(session, '[data-archive-hit]', `the hit "${hit}"`);
    await waitUntil(
      () =>
        session.execute<boolean>(
          "return document.querySelector('[data-archive-target] [data-archive-content]')?.textContent === arguments[0]",
          [hit],
        ),
      `the messages around "${hit}"`,
    );
    await saveScreenshot(session, 'archive-around-a-hit');
    await clickButton(session, 'Back to the latest messages');
    await waitUntil(
      () =>
        session.execute<boolean>(
          "const all = document.querySelectorAll('[data-archive-content=text]'); return all[all.length - 1]?.textContent === arguments[0]",
          [newest],
        ),
      'the latest messages again',
    );

    await press(session, '[data-testid=archive-menu-button]', 'the archive menu');
    await clickButton(session, 'Remove the archive');
    await waitForText(session, 'Remove this archive?');
    await clickButton(session, 'Remove');
    await onPath(session, '/');
    await waitUntil(
      () => session.execute<boolean>('return !document.querySelector(\'[data-space-no="1001"]\')'),
      'the island gone from the list',
    );
  });
});
