import { resolveCostumeAvatar } from '@lurq/core';
import { makeCard, makeToken, ok, type FakeReply } from '@lurq/core/testing';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, describe, expect, it } from 'vitest';
import { createTestComposition, TestProvider, type TestRequest } from '../../../app/feature-api/testing';
import { useAlertDialogStore } from '../../../ui/alert/alert-store';
import { useToastStore } from '../../../ui/toast/toast-store';
import CostumeEditorScreen from './costume-editor-screen';

afterEach(() => {
  cleanup();
  useAlertDialogStore.getState().reset();
  useToastStore.getState().reset();
});

const HOLDING = '{"type":"octo","body":"c01","expression":"w13","held":"t01"}';
const signedIn = {
  'brivane.auth.session.v2': JSON.stringify({
    userNo: '100001',
    accessToken: makeToken('100001'),
    refreshToken: null,
    spaces: [],
  }),
};

// Book club and Mira's pair island as they are; a cross-region island whose octopus cannot be dressed here.
const ISLANDS = [
  makeCard('1001'),
  makeCard('1002', { agent: { name: 'Octo', avatar: 'octopus-pink' } }),
  makeCard('1004', { capabilities: ['group_chat', 'text', 'member_profile'], capabilitiesVersion: 1, remote: true }),
];

async function open(query: string, answer: (request: TestRequest) => FakeReply = () => ok(null), storage = {}) {
  const requests: TestRequest[] = [];
  const { services, memory } = createTestComposition({
    storage: { ...signedIn, ...storage },
    route: (request) => {
      requests.push(request);
      return request.method === 'GET' && request.path === '/api/spaces' ? ok(ISLANDS) : answer(request);
    },
  });
  await services.core.auth.bootstrap();
  const router = createMemoryRouter(
    [
      { path: '/', element: <p>home</p> },
      { path: '/costume', element: <CostumeEditorScreen /> },
    ],
    { initialEntries: [`/costume?${query}`] },
  );
  render(
    <TestProvider services={services}>
      <RouterProvider router={router} />
    </TestProvider>,
  );
  await screen.findByText('Wearing');
  const writes = () => requests.filter((r) => r.method === 'PUT');
  return { services, memory, router, writes };
}

const click = (element: Element) => act(async () => void fireEvent.click(element));
const tab = (name: string) => [...document.querySelectorAll('[role="tab"]')].find((t) => t.textContent === name)!;
const preset = (id: string) => document.querySelector(`[data-preset="${id}"]`)!;
const buttonNamed = (name: string) =>
  [...document.querySelectorAll('button')].find(
    (b) => b.textContent === name || b.getAttribute('aria-label') === name,
  )!;
const part = (id: string) => document.querySelector(`[data-part-cell="${id}"]`)!;
const wornCell = () =>
  document.querySelector('[role="listbox"] [aria-selected="true"][data-part-cell]')?.getAttribute('data-part-cell');

describe('costume editor', { timeout: 20_000 }, () => {
  it('takes the prop off when a clashing pet is chosen, and outlines a preset only when it matches exactly', async () => {
    await open(`spaceNo=1002&target=ai&initial=${encodeURIComponent(HOLDING)}`);
    await click(tab('Pal'));
    await click(part('p12'));
    expect(screen.queryByLabelText('Take off: Holding')).toBeNull();
    expect(screen.getByLabelText('Take off: Pal')).toBeTruthy();
    expect(wornCell()).toBe('p12');

    await click(preset('captain'));
    expect(preset('captain').getAttribute('aria-pressed')).toBe('true');
    await click(tab('Glasses'));
    await click(part('e01'));
    expect(preset('captain').getAttribute('aria-pressed')).toBe('false');
    await click(tab('Body'));
    expect(document.querySelector('[aria-label="None"]')).toBeNull();
  });

  it('saves the octopus with exactly the avatar, keeps it locally and goes back', async () => {
    const { writes, router, services } = await open(`spaceNo=1002&target=ai&initial=${encodeURIComponent(HOLDING)}`);
    await click(buttonNamed('Save'));
    expect(writes().map((w) => [w.path, w.body])).toEqual([
      ['/api/spaces/1002/agent', { name: null, avatar: HOLDING }],
    ]);
    expect(services.stores.costumeLocal.getState().entries['100001:ai:1002']).toEqual({
      v: HOLDING,
      base: 'octopus-pink',
    });
    // The list still answers with the old look after the save; the new one is what the header shows.
    const bookClub = services.core.messaging.conversations.getState().groups.find((g) => g.spaceNo === '1002');
    const listed = bookClub?.members.find((m) => m.participantType === 'AI_AGENT')?.avatar;
    expect(listed).toBe('octopus-pink');
    expect(resolveCostumeAvatar(services.stores.costumeLocal.getState().entries['100001:ai:1002'], listed)).toBe(
      HOLDING,
    );
    expect(useToastStore.getState().toast?.message).toBe('Saved');
    expect(router.state.location.pathname).toBe('/');
  });

  it('saves my own octopus and the profile look to their fields', async () => {
    const me = await open(`spaceNo=1001&target=me&initial=${encodeURIComponent(HOLDING)}`);
    await click(buttonNamed('Save'));
    expect(me.writes().map((w) => [w.path, w.body])).toEqual([
      ['/api/spaces/1001/me', { nickname: null, avatar: HOLDING }],
    ]);
    cleanup();

    const profile = await open(`target=profile&initial=${encodeURIComponent(HOLDING)}`, (request) =>
      request.method === 'PUT' ? ok({ userNo: '100001', avatar: HOLDING }) : ok(null),
    );
    await click(buttonNamed('Use as my avatar'));
    expect(profile.writes().map((w) => [w.path, w.body])).toEqual([['/api/me/profile', { avatar: HOLDING }]]);
    expect(profile.services.stores.profile.getState().profile?.avatar).toBe(HOLDING);
  });

  it('stays with the unsaved costume when the save fails', async () => {
    const refused = () => ({ body: { code: 43101, message: 'unsupported', data: null } });
    const { router } = await open(`spaceNo=1002&target=ai&initial=${encodeURIComponent(HOLDING)}`, (request) =>
      request.method === 'PUT' ? refused() : ok(null),
    );
    await click(tab('Hat'));
    await click(part('h03'));
    await click(buttonNamed('Save'));
    expect(useAlertDialogStore.getState().request?.title).toBe("This island doesn't support this yet");
    expect(router.state.location.pathname).toBe('/costume');
    expect(screen.getByLabelText('Take off: Hat')).toBeTruthy();
  });

  it("asks nothing of an island whose octopus can't be dressed here", async () => {
    const { router, writes, services } = await open(`spaceNo=1004&target=ai&initial=${encodeURIComponent(HOLDING)}`);
    const notices: string[] = [];
    services.core.messaging.subscribeNotices((text) => notices.push(text));
    await click(buttonNamed('Save'));
    expect(writes()).toEqual([]);
    expect(notices).toEqual(["This island doesn't support this yet"]);
    expect(router.state.location.pathname).toBe('/costume');
  });

  it('starts from the last saved costume, else the last start value, else a random preset kept for next time', async () => {
    const first = await open('spaceNo=1002&target=ai');
    const kept = first.memory.dump()['@lurq/costume_editor_initial_v1/100001/ai/1002'];
    expect(kept).toMatch(/^\{"type":"octo"/);
    cleanup();
    await open('spaceNo=1002&target=ai', undefined, {
      '@lurq/costume_editor_initial_v1/100001/ai/1002': HOLDING,
    });
    expect(screen.getByLabelText('Take off: Holding')).toBeTruthy();
    cleanup();
    await open('spaceNo=1002&target=ai', undefined, {
      '@lurq/costume_editor_initial_v1/100001/ai/1002': HOLDING,
      '@lurq/costume_fallback_v1': JSON.stringify({
        '100001:ai:1002': { v: '{"type":"octo","body":"c05","hat":"h01"}', base: null },
      }),
    });
    expect(screen.getByLabelText('Take off: Hat')).toBeTruthy();
    expect(screen.queryByLabelText('Take off: Holding')).toBeNull();
  });

  it('answers "save image" with its unavailability on the desktop, and needs an island for the octopus', async () => {
    await open(`spaceNo=1002&target=ai&initial=${encodeURIComponent(HOLDING)}`);
    await click(buttonNamed('Save image'));
    expect(useToastStore.getState().toast?.message).toBe("Saving images isn't available on this device.");
    cleanup();
    const { services } = createTestComposition({ storage: signedIn });
    await services.core.auth.bootstrap();
    const router = createMemoryRouter([{ path: '/costume', element: <CostumeEditorScreen /> }], {
      initialEntries: ['/costume?target=ai'],
    });
    render(
      <TestProvider services={services}>
        <RouterProvider router={router} />
      </TestProvider>,
    );
    expect(await screen.findByText("This island couldn't be found.")).toBeTruthy();
  });
});
