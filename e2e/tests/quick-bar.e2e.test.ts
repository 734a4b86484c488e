import { describe, expect, it } from 'vitest';
import { openPath, pressKey, rightClickAt } from '../src/app-fixtures.ts';
import { shellPerRow } from '../src/shell-per-row.ts';
import { clickButton, waitForText } from '../src/signin-fixtures.ts';
import { waitUntil } from '../src/webdriver.ts';

const MIRA = '100001';
const rows = shellPerRow('quick-bar');

async function writes(): Promise<{ chatSet: number; defaultSet: number }> {
  const counters = await rows.standIn().control<{ requests?: Record<string, number> }>('GET', '/counters');
  return {
    defaultSet: counters.requests?.['PUT /api/me/quick-bar'] ?? 0,
    chatSet: counters.requests?.['PUT /api/me/quick-bar/chats/{conversationId}'] ?? 0,
  };
}

describe('the personal quick bar in the shell', () => {
  it('shows the pins after the reply-mode switch; an older server takes a reorder on the default set and a stale one is refused', async () => {
    await rows.standIn().control('POST', '/quick-bar/config', { userNo: MIRA, shape: 'v4.1' });
    await rows.standIn().control('POST', '/launch/settings', {
      userNo: MIRA,
      settings: { quickBar: { customize: { enabled: true } } },
    });
    await rows.standIn().control('POST', '/quick-bar/external', { userNo: MIRA, pinned: ['private', 'reminder'] });
    const signedIn = await rows.signIn('mira@lurq.test');
    const session = signedIn.shell.session;
    await openPath(session, '/chat/group/conv-group-1002');

    const row = () =>
      session.execute<string[]>(
        `const bar = document.querySelector('[data-testid=chat-screen] [data-testid=chat-quick-bar]');
         return bar ? [...bar.children].map((chip) => chip.getAttribute('data-testid') + ':' + (chip.getAttribute('data-item-id') ?? '')) : [];`,
      );
    await waitUntil(
      async () =>
        JSON.stringify(await row()) ===
        JSON.stringify(['chat-agent-mode:', 'quick-bar-divider:', 'quick-bar-pin:private']),
      'the switch, its divider, then the private chat pin (the reminder has no chip on this desktop yet)',
    );

    const at = await session.execute<{ x: number; y: number }>(
      `const rect = document.querySelector('[data-testid=quick-bar-pin]').getBoundingClientRect();
       return { x: Math.round(rect.x + rect.width / 2), y: Math.round(rect.y + rect.height / 2) };`,
    );
    await rightClickAt(session, at.x, at.y);
    await waitForText(session, 'Position 1 on your quick bar');
    await clickButton(session, 'Edit quick bar');
    await waitForText(session, 'On the bar (2/5)');
    await clickButton(session, 'Move down');
    await waitForText(session, 'Private chat with the octopus is now 2 of 2');
    await waitUntil(async () => (await writes()).defaultSet === 1, 'the reorder written to the default set');
    expect((await writes()).chatSet).toBe(0);

    // another device writes in between: the next reorder is based on a stale tag and is not forced through
    await rows.standIn().control('POST', '/quick-bar/external', { userNo: MIRA, pinned: ['reminder', 'private'] });
    await clickButton(session, 'Move up');
    await waitForText(session, 'Your quick bar changed on another device. Please try again.');
    expect((await writes()).defaultSet).toBe(2);
    await clickButton(session, 'Done');
  });

  it('opens the private chat from the attachment panel when it is not pinned, and pins it from there', async () => {
    await rows.standIn().control('POST', '/im/agent', { spaceNo: '1002', mode: 'off' });
    await rows.standIn().control('POST', '/launch/settings', {
      userNo: MIRA,
      settings: { quickBar: { customize: { enabled: true } } },
    });
    await rows.standIn().control('POST', '/quick-bar/external', { userNo: MIRA, pinned: ['reminder'] });
    const signedIn = await rows.signIn('mira@lurq.test');
    const session = signedIn.shell.session;
    await openPath(session, '/chat/group/conv-group-1002');
    const tile = '[data-testid=chat-screen] [data-testid=panel-entry-private]';

    // the composer's plus button: the last "More" of the group's chat screen (the header has one too)
    const openActions = () =>
      waitUntil(
        () =>
          session.execute<boolean>(
            `const mores = document.querySelectorAll('[data-testid=chat-screen] [aria-label="More"]');
             if (mores.length < 2) return false;
             mores[mores.length - 1].click();
             return true;`,
          ),
        'the plus button',
      );
    await openActions();
    await session.click(await waitUntil(() => session.findCss(tile), 'the private chat on the actions page'));
    await waitUntil(
      () => session.findCss('[data-testid="private-chat-sheet"] [data-testid="chat-screen"]'),
      'the private chat in its sheet',
    );
    await waitUntil(
      () => session.execute<boolean>(`return !document.querySelector('${tile}');`),
      'the panel closed on the way',
    );
    await pressKey(session, 'Escape');
    await waitUntil(
      async () =>
        !(await session.execute<boolean>(
          `return !!document.querySelector('[data-testid="private-chat-sheet"] [data-testid="chat-screen"]');`,
        )),
      'the sheet closed',
    );

    await openActions();
    // the page slides up on its spring: press the tile once it has come to rest in the window
    let last = '';
    const at = await waitUntil(async () => {
      const rect = await session.execute<{ x: number; y: number; bottom: number; height: number } | null>(
        `const tile = document.querySelector('${tile}');
         if (!tile) return null;
         const rect = tile.getBoundingClientRect();
         return { x: Math.round(rect.x + rect.width / 2), y: Math.round(rect.y + rect.height / 2),
                  bottom: rect.bottom, height: window.innerHeight };`,
      );
      const seen = JSON.stringify(rect);
      const settled = rect && rect.bottom <= rect.height && seen === last;
      last = seen;
      return settled ? rect : null;
    }, 'the actions page at rest');
    await rightClickAt(session, at.x, at.y);
    await waitForText(session, 'Not on your quick bar');
    await clickButton(session, 'Pin to quick bar');
    await waitUntil(
      () => session.findCss('[data-testid=chat-quick-bar] [data-testid=quick-bar-private]'),
      'the private chat pinned on the bar',
    );
    await waitUntil(async () => (await writes()).chatSet + (await writes()).defaultSet === 1, 'one write of the pins');
  });
});
