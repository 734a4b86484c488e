import { makeCard, makeToken, ok, type FakeReply } from '@lurq/core/testing';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { FeatureManifest, QuickBarEntryProps } from '../../../app/feature-api/feature-manifest';
import { createTestComposition, TestProvider, type TestRequest } from '../../../app/feature-api/test-composition';
import { Toast } from '../../../ui/toast/toast';
import { QuickBarChipView } from '../../../ui/quick-bar/quick-bar-chip';
import { ChatQuickBar } from './chat-quick-bar';
import { QuickBarHost } from './quick-bar-host';
import { QuickBarPanelEntries } from './quick-bar-panel-entries';

const opened: string[] = [];
// an island whose octopus may be talked to privately
const island = makeCard('1002', {
  myPerson: { personNo: 'p-mira', userNo: 'u1', nickname: 'Mira', claimed: true },
  group: { conversationId: 'conv-group-1002', unreadCount: 0 },
  agent: { name: 'Octo', avatar: null },
  capabilities: ['group_chat', 'text', 'direct_ai'],
  capabilitiesVersion: 1,
});
const session = JSON.stringify({ userNo: 'u1', accessToken: makeToken('u1'), refreshToken: null, spaces: [] });
const CUSTOMIZE = { quickBar: { customize: { enabled: true } } };

// A feature of the test's own that declares two chips, as the reminder and private-chat features will.
const chips: FeatureManifest = {
  name: 'chips',
  entries: {
    quickBarEntries: ['reminder', 'private'].map((id) => ({
      id,
      labelKey: `chat.quickBar.${id}`,
      Component: ({ variant, onOpened }: QuickBarEntryProps) => (
        <QuickBarChipView
          variant={variant}
          itemId={id}
          label={`chip ${id}`}
          icon={null}
          onPress={() => {
            opened.push(id);
            onOpened?.();
          }}
        />
      ),
    })),
  },
};

async function open(options: {
  launch?: object;
  bar?: (request: TestRequest) => FakeReply;
  kind?: 'group' | 'dm';
  conversationId?: string;
  catalog?: object;
}) {
  const writes: unknown[] = [];
  const catalogReads: unknown[] = [];
  opened.length = 0;
  const { services } = createTestComposition({
    storage: { 'brivane.auth.session.v2': session },
    features: [chips],
    route: (request) => {
      if (request.path === '/api/launch/settings') return ok(options.launch ?? {});
      if (request.path.startsWith('/api/me/quick-bar')) {
        if (request.method !== 'GET') writes.push({ method: request.method, path: request.path, body: request.body });
        return options.bar?.(request) ?? ok(null);
      }
      if (request.path === '/api/spaces') return ok([island]);
      if (request.path === '/api/mini-apps') {
        catalogReads.push({
          supportedProtocol: request.query.get('supportedProtocol'),
          conversationId: request.query.get('conversationId'),
        });
        return ok(options.catalog ?? { items: [] });
      }
      return ok(null);
    },
  });
  await services.core.auth.bootstrap();
  await services.core.launch.getState().refreshSettings();
  await services.core.messaging.islands.getState().refreshGroups();
  render(
    <TestProvider services={services}>
      <QuickBarHost
        conversationId={options.conversationId ?? 'conv-group-1002'}
        kind={options.kind ?? 'group'}
        agentName="Octo"
        focused
      >
        <ChatQuickBar />
        <div data-testid="panel">
          <QuickBarPanelEntries closePanel={() => opened.push('panel closed')} />
        </div>
      </QuickBarHost>
      <Toast />
    </TestProvider>,
  );
  return { writes, catalogReads };
}

/** A default set only: every edit goes to PUT "/api/me/quick-bar" and the server keeps what it was sent. */
function defaultOnlyServer(pinned: string[] | null) {
  let record = { v: 1, pinned, etag: pinned ? 'e1' : null };
  return (request: TestRequest): FakeReply => {
    if (request.method === 'PUT' && request.path === '/api/me/quick-bar') {
      record = { v: 1, pinned: (request.body as { pinned: string[] }).pinned, etag: 'e2' };
    }
    return ok(record);
  };
}

const shownPins = () => screen.queryAllByTestId('quick-bar-pin').map((pin) => pin.getAttribute('data-item-id'));

describe('the chip row above the composer', () => {
  afterEach(cleanup);

  it.each([
    ['without the launch switch the simple row shows the reminder chip only', {}, ['chip reminder']],
    ['with it, the pins the server holds, in their order', CUSTOMIZE, ['chip private', 'chip reminder']],
  ])('%s', async (_name, launch, expected) => {
    await open({ launch, bar: defaultOnlyServer(['private', 'app:tarot', 'reminder']) });
    await waitFor(() =>
      expect(
        within(screen.getByTestId('chat-quick-bar'))
          .getAllByRole('button')
          .map((b) => b.textContent),
      ).toEqual(expected),
    );
  });

  it('removes a pin from its menu and offers undo', async () => {
    const { writes } = await open({ launch: CUSTOMIZE, bar: defaultOnlyServer(['private', 'reminder']) });
    await waitFor(() => expect(shownPins()).toEqual(['private', 'reminder']));
    fireEvent.contextMenu(screen.getAllByTestId('quick-bar-pin')[0]!);
    const menu = await screen.findByTestId('quick-bar-menu');
    await within(menu).findByText(/Your quick bar follows you into every chat/);
    fireEvent.click(within(menu).getByRole('button', { name: 'Remove' }));
    const toast = await screen.findByRole('button', { name: /Removed Private chat from your quick bar/ });
    expect(writes).toEqual([{ method: 'PUT', path: '/api/me/quick-bar', body: { v: 1, pinned: ['reminder'] } }]);
    expect(shownPins()).toEqual(['reminder']);

    expect(toast.textContent).toContain('Undo');
    fireEvent.click(screen.getByRole('button', { name: /Removed Private chat/ }));
    await waitFor(() => expect(shownPins()).toEqual(['private', 'reminder']));
    expect(writes.at(-1)).toEqual({
      method: 'PUT',
      path: '/api/me/quick-bar',
      body: { v: 1, pinned: ['private', 'reminder'] },
    });

    // once something was pinned or removed, the first-use hint is gone
    fireEvent.contextMenu(screen.getAllByTestId('quick-bar-pin')[0]!);
    const again = await screen.findByTestId('quick-bar-menu');
    await within(again).findByText('Position 1 on your quick bar');
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(within(again).queryByText(/Your quick bar follows you/)).toBeNull();
  });

  it('reorders from the customisation sheet and announces the new place', async () => {
    const { writes } = await open({ launch: CUSTOMIZE, bar: defaultOnlyServer(['private', 'reminder']) });
    await waitFor(() => expect(shownPins()).toEqual(['private', 'reminder']));
    fireEvent.contextMenu(screen.getAllByTestId('quick-bar-pin')[1]!);
    fireEvent.click(await screen.findByRole('button', { name: 'Edit quick bar' }));
    const sheet = await screen.findByTestId('quick-bar-sheet');
    fireEvent.click(within(sheet).getAllByRole('button', { name: 'Move down' })[0]!);
    await within(sheet).findByText('Private chat is now 2 of 2');
    await waitFor(() => expect(shownPins()).toEqual(['reminder', 'private']));
    expect(writes.at(-1)).toEqual({
      method: 'PUT',
      path: '/api/me/quick-bar',
      body: { v: 1, pinned: ['reminder', 'private'] },
    });
  });

  it('says so when another device changed the order first', async () => {
    let reads = 0;
    await open({
      launch: CUSTOMIZE,
      bar: (request) => {
        if (request.method === 'PUT') return { body: { code: 409, message: 'etag mismatch', data: null } };
        reads += 1;
        return ok({ v: 1, pinned: ['private', 'reminder'], etag: `e${reads}` });
      },
    });
    await waitFor(() => expect(shownPins()).toEqual(['private', 'reminder']));
    fireEvent.contextMenu(screen.getAllByTestId('quick-bar-pin')[0]!);
    fireEvent.click(await screen.findByRole('button', { name: 'Edit quick bar' }));
    const sheet = await screen.findByTestId('quick-bar-sheet');
    fireEvent.click(within(sheet).getAllByRole('button', { name: 'Move down' })[0]!);
    await screen.findByText('Your quick bar changed on another device. Please try again.');
  });

  it('stays read-only where the server has no quick bar', async () => {
    await open({ launch: CUSTOMIZE, bar: () => ({ status: 404, body: 'not found' }) });
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(
      within(screen.getByTestId('chat-quick-bar'))
        .getAllByRole('button')
        .map((b) => b.textContent),
    ).toEqual(['chip reminder']);
    expect(shownPins()).toEqual([]);
  });
});

describe('the quick bar on the attachment panel and in its stack', () => {
  afterEach(() => {
    cleanup();
    vi.restoreAllMocks();
    vi.unstubAllGlobals();
  });

  const panelTiles = () =>
    within(screen.getByTestId('panel'))
      .queryAllByRole('menuitem')
      .map((tile) => tile.getAttribute('data-testid'));

  it('lists the entries that are not pinned, opens them as their chips do, and pins one by a long press', async () => {
    const { writes } = await open({ launch: CUSTOMIZE, bar: defaultOnlyServer(['reminder']) });
    await waitFor(() => expect(panelTiles()).toEqual(['panel-entry-private', 'panel-entry-edit']));
    fireEvent.click(screen.getByTestId('panel-entry-private'));
    expect(opened).toEqual(['private', 'panel closed']);

    fireEvent.contextMenu(screen.getByTestId('panel-pin'));
    const menu = await screen.findByTestId('quick-bar-menu');
    expect(within(menu).getByText('Not on your quick bar')).toBeTruthy();
    fireEvent.click(within(menu).getByRole('button', { name: 'Pin to quick bar' }));
    await waitFor(() => expect(shownPins()).toEqual(['reminder', 'private']));
    expect(writes).toEqual([
      { method: 'PUT', path: '/api/me/quick-bar', body: { v: 1, pinned: ['reminder', 'private'] } },
    ]);
    expect(panelTiles()).toEqual(['panel-entry-edit']);
  });

  it('adds nothing to the panel without the personal bar', async () => {
    await open({ bar: defaultOnlyServer(['reminder']) });
    await screen.findByTestId('chat-quick-bar');
    expect(panelTiles()).toEqual([]);
  });

  it("names pins this chat cannot open and says why, with the mini apps named from the chat's catalogue", async () => {
    const { catalogReads } = await open({
      launch: CUSTOMIZE,
      kind: 'dm',
      conversationId: 'conv-dm-1002',
      bar: defaultOnlyServer(['private', 'app:tarot', 'nbti']),
      catalog: { items: [{ appKey: 'tarot', kind: 'tool', name: { 'zh-CN': '塔罗', 'en-US': 'Tarot' }, protocol: 4 }] },
    });
    fireEvent.click(await screen.findByTestId('panel-entry-edit'));
    const sheet = await screen.findByTestId('quick-bar-sheet');
    await waitFor(() =>
      expect(
        within(sheet)
          .getAllByTestId('quick-bar-unavailable')
          .map((mark) => `${mark.parentElement!.firstChild!.textContent}: ${mark.textContent}`),
      ).toEqual([
        'Private chat: Not available in this chat',
        'Tarot: Not available right now',
        'Unavailable shortcut: Not available right now',
      ]),
    );
    expect(within(sheet).getByTestId('quick-bar-none-available').textContent).toBe(
      'None of these shortcuts work in this chat',
    );
    // a direct-AI chat reads the general catalogue
    expect(catalogReads).toEqual([{ supportedProtocol: '2', conversationId: null }]);
  });

  it('gathers what does not fit into the stack chip, whose sheet opens each entry', async () => {
    vi.stubGlobal(
      'ResizeObserver',
      class {
        observe() {}
        disconnect() {}
      },
    );
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue({ width: 100 } as DOMRect);
    await open({ launch: CUSTOMIZE, bar: defaultOnlyServer(['private', 'reminder']) });
    fireEvent.click(await screen.findByRole('button', { name: 'More shortcuts on the bar' }));
    const sheet = await screen.findByTestId('quick-bar-stack-sheet');
    expect(within(sheet).getByText('2 more on your bar')).toBeTruthy();
    fireEvent.click(within(sheet).getByRole('button', { name: 'chip reminder' }));
    expect(opened).toEqual(['reminder']);
  });
});
