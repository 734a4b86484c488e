// What the page put on the system clipboard, read back as a person would: by pasting it.
import { waitUntil, type Session } from './webdriver.ts';

/** Pastes the clipboard into a field of the test's own, as a person would check what was copied. */
export async function pasted(session: Session): Promise<string> {
  await session.execute(
    "const field = document.createElement('textarea'); field.id = 'paste-target'; document.body.append(field); field.focus();",
  );
  const chord = ['\uE009', 'v'];
  await fetch(`${session.url}/actions`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({
      actions: [
        {
          type: 'key',
          id: 'keyboard',
          actions: [
            ...chord.map((value) => ({ type: 'keyDown', value })),
            ...[...chord].reverse().map((value) => ({ type: 'keyUp', value })),
          ],
        },
      ],
    }),
  });
  await fetch(`${session.url}/actions`, { method: 'DELETE' });
  const text = await waitUntil(
    () => session.execute<string | null>("return document.getElementById('paste-target').value || null"),
    'the paste',
  );
  await session.execute("document.getElementById('paste-target').remove()");
  return text;
}
