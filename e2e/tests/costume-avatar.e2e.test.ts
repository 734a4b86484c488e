import { execFile } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { afterAll, describe, expect, it } from 'vitest';
import { openPath, settledPath } from '../src/app-fixtures.ts';
import { shellPerRow } from '../src/shell-per-row.ts';
import { removeDataDir, saveScreenshot, startShell } from '../src/harness.ts';
import { clickButton, waitForText } from '../src/signin-fixtures.ts';
import { waitUntil, type Session } from '../src/webdriver.ts';

const CAPTAIN =
  '{"type":"octo","body":"c10","expression":"w01","mustache":"k02","hat":"h03","necklace":"a03","pet":"p12"}';
const CUPCAKE = '{"type":"octo","body":"c01","expression":"w13","hat":"h19","held":"t01"}';

const rows = shellPerRow('costume', { resetAfterEach: false });

interface Card {
  spaceNo: string;
  myPerson: { avatarId: string | null };
  agent: { avatar: string | null };
}

/** The island list as the stand-in answers it to a user (through its samples control). */
async function islandsOf(userNo: string): Promise<Card[]> {
  const samples = await rows.standIn().control<Record<string, { data: Card[] }>>('GET', `/samples?userNo=${userNo}`);
  return samples['GET /api/spaces']!.data;
}

async function ownProfileOf(userNo: string): Promise<{ avatar?: string }> {
  const samples = await rows
    .standIn()
    .control<Record<string, { data: { avatar?: string } }>>('GET', `/samples?userNo=${userNo}`);
  return samples['GET /api/me/profile']!.data;
}

interface Held {
  stores: { costumeLocal: { entries: Record<string, { v: string; base: string | null }> } };
}

const memory = async (session: Session) =>
  JSON.parse(await session.execute<string>('return window.__LURQ_INSPECT__()')) as Held;

/** Waits for the editor, then picks an outfit from the presets row. */
async function pickPreset(session: Session, id: string) {
  await waitUntil(
    () => session.execute<boolean>('return !!document.querySelector(`[data-preset="${arguments[0]}"]`)', [id]),
    'the presets row',
  );
  await session.execute('document.querySelector(`[data-preset="${arguments[0]}"]`).click()', [id]);
  await waitUntil(
    () =>
      session.execute<boolean>(
        'return document.querySelector(`[data-preset="${arguments[0]}"]`).getAttribute("aria-pressed") === "true"',
        [id],
      ),
    `the ${id} outfit to be worn`,
  );
}

/**
 * The editor's preview wears exactly the given parts and every picture on the page has been drawn (the composed
 * octopus stays hidden until its layers settle; the part grid loads its thumbnails meanwhile).
 */
async function pictured(session: Session, parts: string[]) {
  await waitUntil(
    () =>
      session.execute<boolean>(
        `const octopus = document.querySelector('[data-testid=costume-preview] [data-octopus-state]');
         if (octopus?.dataset.octopusState !== 'ready') return false;
         const worn = [...octopus.querySelectorAll('img')].map((img) => img.getAttribute('src').split('/').pop().slice(0, 3));
         if (worn.sort().join() !== arguments[0].slice().sort().join()) return false;
         return [...document.images].every((img) => img.complete && img.naturalWidth > 0);`,
        [parts],
      ),
    'the composed octopus and the part pictures',
  );
  // Decoded and two frames on, so the thumbnails are painted when the screenshot is taken.
  await session.executeAsync(
    `const done = arguments[arguments.length - 1];
     Promise.all([...document.images].map((img) => img.decode().catch(() => undefined))).then(() =>
       requestAnimationFrame(() => requestAnimationFrame(() => done())));`,
  );
}

describe('the costume editor in the real shell', () => {
  it("dresses Book club's octopus as the captain, and the look stays after a restart", async () => {
    expect((await islandsOf('100001')).find((card) => card.spaceNo === '1002')?.agent.avatar).toBe(CUPCAKE);
    const signedIn = await rows.signIn('mira@lurq.test');
    const session = signedIn.shell.session;
    await openPath(session, '/costume?spaceNo=1002&target=ai');
    await waitForText(session, 'Dress up your octopus');
    await pickPreset(session, 'captain');
    await pictured(session, ['c10', 'w01', 'k02', 'h03', 'a03', 'p12']);
    await saveScreenshot(session, 'costume-editor');

    await clickButton(session, 'Save');
    await settledPath(session, '/');
    expect((await islandsOf('100001')).find((card) => card.spaceNo === '1002')?.agent.avatar).toBe(CAPTAIN);
    // The look it replaced is kept beside it, so a list that lags behind the save still shows the captain.
    expect((await memory(session)).stores.costumeLocal.entries['100001:ai:1002']).toEqual({
      v: CAPTAIN,
      base: CUPCAKE,
    });

    // A restart on the same profile keeps the just-saved look.
    const { dataDir } = signedIn;
    await signedIn.shell.stop();
    const again = await startShell(dataDir);
    rows.track({ shell: again, dataDir, stop: async () => (await again.stop(), await removeDataDir(dataDir)) });
    await settledPath(again.session, '/');
    const kept = await again.session.execute<string | null>("return localStorage.getItem('@lurq/costume_fallback_v1')");
    expect(JSON.parse(kept ?? '{}')['100001:ai:1002']?.v).toBe(CAPTAIN);

    // The octopus's private chat wears the captain in its header.
    await openPath(again.session, '/chat/dm/conv-ai-1002-100001');
    await waitUntil(
      () =>
        again.session.execute<true | null>(
          `const octopus = document.querySelector('[data-testid="chat-screen"] [data-octopus-state="ready"]');
           return octopus && [...octopus.querySelectorAll('img')].every((img) => img.complete && img.naturalWidth > 0)
             ? true : null;`,
        ),
      'the composed octopus in the chat header',
    );
    await saveScreenshot(again.session, 'costume-chat-header');
  });

  it("keeps the unsaved costume on screen on an island whose octopus can't be dressed", async () => {
    const signedIn = await rows.signIn('mira@lurq.test');
    const session = signedIn.shell.session;
    await openPath(session, '/costume?spaceNo=1004&target=ai');
    await pickPreset(session, 'detective');
    await clickButton(session, 'Save');
    await waitForText(session, "This island doesn't support this yet");
    expect(await session.execute<string>('return location.pathname')).toBe('/costume');
    expect(
      await session.execute<string>(
        'return document.querySelector(\'[data-preset="detective"]\').getAttribute("aria-pressed")',
      ),
    ).toBe('true');
    expect((await islandsOf('100001')).find((card) => card.spaceNo === '1004')?.agent.avatar).toBe('octopus-brown');
  });

  it('saves the profile look to the own profile', async () => {
    const signedIn = await rows.signIn('mira@lurq.test');
    const session = signedIn.shell.session;
    await openPath(session, '/costume?target=profile');
    await pickPreset(session, 'popstar');
    await clickButton(session, 'Use as my avatar');
    await settledPath(session, '/');
    expect((await ownProfileOf('100001')).avatar).toBe(
      '{"type":"octo","body":"c08","expression":"w02","hat":"h09","necklace":"a07","held":"t13"}',
    );
  });
});

describe('a photo from the album as the avatar', () => {
  let pictures: string | undefined;
  afterAll(async () => {
    if (pictures) await rm(pictures, { recursive: true, force: true });
  });

  // The file chooser is the desktop's own dialog; the test hands the picked file to the page's input as the dialog
  // would, then crops and saves as a person does.
  it('crops, uploads and saves the photo, which the settings page then shows', async () => {
    pictures = await mkdtemp(path.join(tmpdir(), 'lurq-avatar-'));
    const photo = path.join(pictures, 'holiday.png');
    await promisify(execFile)('convert', ['-size', '640x480', 'gradient:orange-purple', photo]);
    const signedIn = await rows.signIn('mira@lurq.test');
    const session = signedIn.shell.session;
    await openPath(session, '/settings/profile');
    await waitForText(session, 'Avatar');
    await session.sendKeys(await session.findCss('[data-testid="avatar-file-input"]'), photo);
    await waitUntil(() => session.findCss('[data-testid="avatar-crop-area"]').catch(() => null), 'the crop editor');
    await clickButton(session, 'Use photo');
    const saved = await waitUntil(async () => {
      const avatar = (await ownProfileOf('100001')).avatar;
      return avatar?.startsWith('http') ? avatar : null;
    }, 'the photo to be saved as the avatar');
    await waitUntil(
      () =>
        session.execute<boolean>(
          'return [...document.images].some((img) => img.getAttribute("src") === arguments[0] && img.naturalWidth > 0)',
          [saved],
        ),
      'the saved photo on the settings page',
    );
  });
});

describe('the camera entry of the avatar change', () => {
  // The test build's mock capture devices stand in for a webcam: the entry shows only where the web view lists
  // a video input, and a photo is taken from the stream the page opens.
  it('finds a camera and takes a video-only stream from it', async () => {
    const signedIn = await rows.signIn('mira@lurq.test');
    const session = signedIn.shell.session;
    const answer = await session.executeAsync<string>(`
      const done = arguments[arguments.length - 1];
      (async () => {
        const devices = await navigator.mediaDevices.enumerateDevices();
        const stream = await navigator.mediaDevices.getUserMedia({ video: true, audio: false });
        const tracks = stream.getTracks().map((track) => track.kind + ':' + track.readyState);
        stream.getTracks().forEach((track) => track.stop());
        return { cameras: devices.filter((device) => device.kind === 'videoinput').length, tracks };
      })().then((value) => done(JSON.stringify(value)), (error) => done(JSON.stringify({ error: String(error) })));
    `);
    const result = JSON.parse(answer) as { cameras?: number; tracks?: string[]; error?: string };
    expect(result.error).toBeUndefined();
    expect(result.cameras).toBeGreaterThan(0);
    expect(result.tracks).toEqual(['video:live']);
  });
});
