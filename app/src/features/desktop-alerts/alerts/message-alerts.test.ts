import {
  createDesktopAlertShell,
  createPrivateModeController,
  EMPTY_INLINE_EMOJI_CATALOG,
  localizePreview,
  messageDetailsHiddenNow,
  translate,
  translatePlural,
  type AlertIsland,
  type BadgeCanvas,
  type PrivacyApi,
} from '@lurq/core';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createStore } from 'zustand/vanilla';
import {
  createAlertPageMemory,
  type AgentMessage,
  type AlertConversationsState,
  type MessageAlertsDeps,
} from './alert-deps';
import { installFakeBridge, removeFakeBridge, type FakeBridge } from '../test-support/fake-bridge';
import { startMessageAlerts } from './message-alerts';
import { createMessageSound } from './message-sound';

const SETTINGS = {
  userNo: '100001',
  socialHidden: false,
  oysterDisabled: false,
  numberSearchDisabled: false,
  hideMessageDetails: false,
  version: 1,
  dockTabVisible: false,
};

/** A private-mode controller in one of three states: details shown, hidden, or never read. */
async function privacyIn(mode: 'shown' | 'hidden' | 'unknown') {
  const api = {
    read: async () => ({ ...SETTINGS, hideMessageDetails: mode === 'hidden' }),
  } as unknown as PrivacyApi;
  const controller = createPrivateModeController({ api, currentScope: () => 'api:100001' });
  if (mode !== 'unknown') await controller.getState().refresh();
  return controller;
}

function island(id: string, overrides: Partial<AlertIsland> = {}): AlertIsland {
  return {
    conversationId: `g${id}`,
    displayName: `Island ${id}`,
    unreadCount: 0,
    lastMessagePreview: `news from ${id}`,
    lastMessageAt: '2024-05-01T10:00:00Z',
    notificationSettings: { version: 1 },
    directAi: null,
    ...overrides,
  };
}

const settle = async () => {
  for (let i = 0; i < 3; i += 1) await new Promise((resolve) => setTimeout(resolve, 0));
};

let bridge: FakeBridge;
let stop: (() => void) | null = null;
let play: ReturnType<typeof vi.spyOn>;

async function world(options: {
  islands?: AlertIsland[];
  privacy?: 'shown' | 'hidden' | 'unknown';
  muted?: string[];
  focused?: boolean;
  soundOn?: boolean;
  path?: string;
  agent?: boolean;
  answers?: Parameters<typeof installFakeBridge>[0];
  badgeCanvas?: () => BadgeCanvas | null;
}) {
  bridge = installFakeBridge({ 'notification:is_permission_granted': () => true, ...options.answers });
  const store = createStore<AlertConversationsState>()(() => ({
    status: options.islands ? 'ready' : 'idle',
    groups: options.islands ?? [],
    notificationBaselinePending: {},
  }));
  const controller = await privacyIn(options.privacy ?? 'shown');
  const focus = { has: options.focused ?? false, listeners: new Set<() => void>() };
  const agentListeners = new Set<(message: AgentMessage) => void>();
  const navigate = vi.fn();
  const openAgent = vi.fn();
  const hints: (() => void)[] = [];
  const opened: string[] = [];
  const muted = new Set(options.muted ?? []);
  const deps: MessageAlertsDeps = {
    shell: createDesktopAlertShell(),
    path: 'windows',
    memory: createAlertPageMemory(),
    conversations: store,
    isMuted: (entry) => muted.has(entry.conversationId),
    agent: options.agent
      ? {
          unreadCount: () => 0,
          subscribeUnread: () => () => undefined,
          subscribeMessages: (listener) => {
            agentListeners.add(listener);
            return () => agentListeners.delete(listener);
          },
          open: openAgent,
        }
      : null,
    privacy: {
      detailsHidden: () => messageDetailsHiddenNow(controller),
      subscribe: (listener) => controller.subscribe(listener),
    },
    contextKey: () => 'api|100001',
    signedIn: () => true,
    hasFocus: () => focus.has,
    subscribeFocus: (listener) => {
      focus.listeners.add(listener);
      return () => focus.listeners.delete(listener);
    },
    t: (key, values) => translate('en-US', key, values),
    tp: (key, count, values) => translatePlural('en-US', key, count, values),
    localize: (preview) =>
      localizePreview(preview, {
        locale: 'en-US',
        emoji: EMPTY_INLINE_EMOJI_CATALOG,
        fallbackKey: 'desktopNotify.newMessage',
      }),
    ensureCatalog: async () => undefined,
    sound: { enabled: async () => options.soundOn ?? true, play: createMessageSound().play },
    showPermissionHint: (onPress) => void hints.push(onPress),
    openExternalUrl: (url) => void opened.push(url),
    notificationSettings: async () => ({ imMessageEnabled: true }),
    navigate,
    currentPath: () => options.path ?? '/',
    badgeCanvas: options.badgeCanvas ?? (() => null),
  };
  stop = startMessageAlerts(deps);
  await settle();
  const receive = async (islands: AlertIsland[]) => {
    store.setState({ status: 'ready', groups: islands });
    await settle();
  };
  return { deps, store, controller, focus, receive, navigate, openAgent, hints, opened, agentListeners };
}

const toasts = () => bridge.of('show_desktop_toast');
const lastPreview = () => bridge.of('set_tray_preview').at(-1)?.payload as { items: Record<string, unknown>[] };

beforeEach(() => {
  play = vi.spyOn(HTMLMediaElement.prototype, 'play').mockResolvedValue(undefined);
});
afterEach(() => {
  stop?.();
  stop = null;
  vi.restoreAllMocks();
  removeFakeBridge();
});

describe('desktop message alerts', () => {
  it('the first list after a start sends the tray preview and raises nothing', async () => {
    await world({ islands: ['A', 'B', 'C'].map((id) => island(id, { unreadCount: 1 })) });
    expect(bridge.of('set_tray_preview')).toHaveLength(1);
    expect(lastPreview().items).toHaveLength(3);
    expect(toasts()).toHaveLength(0);
    expect(bridge.of('set_tray_alert')).toHaveLength(0);
    expect(play).not.toHaveBeenCalled();
  });

  it('a new message in an unmuted group, window unfocused: one toast, one alert, one attention request, the sound', async () => {
    const w = await world({ islands: [island('A')] });
    await w.receive([island('A', { unreadCount: 1 })]);
    expect(toasts()).toEqual([
      { title: 'Island A', body: 'news from A', conversationId: 'gA', conversationType: 'GROUP' },
    ]);
    expect(bridge.of('set_tray_alert')).toEqual([{ alert: true }]);
    expect(bridge.of('window:request_user_attention')).toHaveLength(1);
    expect(play).toHaveBeenCalledTimes(1);
  });

  it.each<[string, Parameters<typeof world>[0], AlertIsland[]]>([
    ['a muted group', { islands: [island('A')], muted: ['gA'] }, [island('A', { unreadCount: 1 })]],
    ['a focused window', { islands: [island('A')], focused: true }, [island('A', { unreadCount: 1 })]],
  ])('%s raises nothing', async (_, options, next) => {
    const w = await world(options);
    await w.receive(next);
    expect(toasts()).toHaveLength(0);
    expect(bridge.of('set_tray_alert')).toHaveLength(0);
    expect(play).not.toHaveBeenCalled();
  });

  it('the private AI chat of a muted island still toasts', async () => {
    const direct = (unreadCount: number) => ({
      conversationId: 'dA',
      unreadCount,
      lastMessagePreview: 'hello',
      lastMessageAt: null,
    });
    const w = await world({ islands: [island('A', { directAi: direct(0) })], muted: ['gA'] });
    await w.receive([island('A', { unreadCount: 3, directAi: direct(1) })]);
    expect(toasts()).toEqual([
      { title: 'Private chat with Rira', body: 'hello', conversationId: 'dA', conversationType: 'DIRECT_AI' },
    ]);
  });

  it('a message of the AI agent toasts but raises no tray alert and adds no preview row', async () => {
    const w = await world({ islands: [], agent: true });
    for (const listener of w.agentListeners) listener({ conversationId: 'b1', text: '[image]', canNotify: () => true });
    await settle();
    expect(toasts()).toEqual([
      { title: 'Viz Uder', body: '[Photo]', conversationId: 'b1', conversationType: 'BIG_OCTOPUS' },
    ]);
    expect(bridge.of('set_tray_alert')).toHaveLength(0);
    expect(bridge.of('window:request_user_attention')).toHaveLength(0);
    expect(lastPreview().items).toEqual([]);
    expect(play).toHaveBeenCalledTimes(1);
  });

  it('six conversations with unread messages give five rows and one more, ordered by time', async () => {
    const times = ['10:00:00Z', '12:00:00+05:00', '09:00:00', '11:00:00Z', '08:00:00Z', '10:30:00Z'];
    await world({
      islands: times.map((time, i) =>
        island(String(i), { unreadCount: 1, lastMessageAt: `2024-05-01T${time}`, lastMessagePreview: '[image]' }),
      ),
    });
    const payload = bridge.of('set_tray_preview')[0]!.payload as {
      items: { conversationId: string; preview: string }[];
      overflow: number;
      labels: unknown;
    };
    expect(payload.items.map((item) => item.conversationId)).toEqual(['g3', 'g5', 'g0', 'g2', 'g4']);
    expect(payload.items[0]!.preview).toBe('[Photo]');
    expect(payload.overflow).toBe(1);
    expect(payload.labels).toEqual({ ignoreAll: 'Ignore all', more: '1 more conversation with new messages' });
  });

  it.each(['hidden', 'unknown'] as const)(
    'with private mode %s every row and toast reads the neutral text',
    async (privacy) => {
      const w = await world({ islands: [island('A', { unreadCount: 1 })], privacy });
      expect(lastPreview().items).toEqual([
        expect.objectContaining({ title: 'Lurq', preview: 'You have a new message', conversationId: 'gA' }),
      ]);
      await w.receive([island('A', { unreadCount: 2, lastMessagePreview: 'secret' })]);
      expect(toasts()).toEqual([
        { title: 'Lurq', body: 'You have a new message', conversationId: 'gA', conversationType: 'GROUP' },
      ]);
    },
  );

  it('sends the preview again when private mode changes what it shows', async () => {
    const w = await world({ islands: [island('A', { unreadCount: 1 })], privacy: 'unknown' });
    await w.controller.getState().refresh();
    await settle();
    expect(
      bridge.of('set_tray_preview').map((call) => (call.payload as { items: { title: string }[] }).items[0]!.title),
    ).toEqual(['Lurq', 'Island A']);
  });

  it('a conversation read elsewhere before its toast goes out raises nothing', async () => {
    const w = await world({ islands: [island('A')] });
    w.store.setState({ status: 'ready', groups: [island('A', { unreadCount: 1 })] });
    w.store.setState({ status: 'ready', groups: [island('A', { unreadCount: 0 })] });
    await settle();
    expect(toasts()).toHaveLength(0);
    expect(bridge.of('set_tray_alert')).toHaveLength(0);
    expect(play).not.toHaveBeenCalled();
  });

  it('sends an unchanged preview once, and again after the shell refused it', async () => {
    let refuse = true;
    const w = await world({
      islands: [island('A', { unreadCount: 1 })],
      answers: {
        set_tray_preview: () => {
          if (refuse) throw 'unavailable';
        },
      },
    });
    refuse = false;
    await w.receive([island('A', { unreadCount: 1 })]);
    await w.receive([island('A', { unreadCount: 1 })]);
    expect(bridge.of('set_tray_preview')).toHaveLength(2);
  });

  it('draws the badge when the unread total changes, not for every list, and again after a failed draw', async () => {
    const canvas: BadgeCanvas = {
      fillStyle: '',
      font: '',
      textAlign: 'center',
      textBaseline: 'middle',
      clearRect: () => undefined,
      beginPath: () => undefined,
      arc: () => undefined,
      fill: () => undefined,
      fillText: () => undefined,
      getImageData: (_x, _y, width, height) => ({ data: new Uint8ClampedArray(width * height * 4) }),
    };
    let surface: BadgeCanvas | null = null;
    const w = await world({ islands: [island('A', { unreadCount: 1 })], badgeCanvas: () => surface });
    surface = canvas;
    await w.receive([island('A', { unreadCount: 1 })]);
    await w.receive([island('A', { unreadCount: 1 }), island('B')]);
    await w.receive([island('A', { unreadCount: 3 })]);
    await w.receive([island('A')]);
    await w.receive([island('A')]);
    const icons = bridge
      .of('window:set_overlay_icon')
      .map(({ icon }) => (icon === null ? null : (icon as number[]).length));
    // no surface at the start: nothing drawn, so the next list draws the badge of 1 after all
    expect(icons).toEqual([4096, 4096, null]);
  });

  it('opens the conversation a toast or row asks for, unless it is open already', async () => {
    const w = await world({ islands: [], path: '/chat/group/gA', agent: true });
    bridge.emit('tray://open-conversation', { conversationId: 'gA', conversationType: 'GROUP' });
    expect(w.navigate).not.toHaveBeenCalled();
    bridge.emit('tray://open-conversation', { conversationId: 'g/B', conversationType: 'GROUP' });
    bridge.emit('tray://open-conversation', { conversationId: 'b1', conversationType: 'BIG_OCTOPUS' });
    expect(w.navigate).toHaveBeenCalledWith('/chat/group/g%2FB');
    expect(w.openAgent).toHaveBeenCalledWith('b1');
  });

  it('turns the tray alert off when the window gains the focus', async () => {
    const w = await world({ islands: [] });
    for (const listener of w.focus.listeners) listener();
    await settle();
    expect(bridge.of('set_tray_alert')).toEqual([{ alert: false }]);
  });

  it.each([
    ['the sound switch off', { soundOn: false }, 0, 0],
    ['notifications refused', { answers: { 'notification:is_permission_granted': () => false } }, 0, 1],
  ])('with %s: no sound, the hint at most once', async (_, options, plays, hints) => {
    const w = await world({ islands: [island('A')], ...options });
    await w.receive([island('A', { unreadCount: 1 })]);
    await w.receive([island('A', { unreadCount: 2, lastMessagePreview: 'again' })]);
    expect(play).toHaveBeenCalledTimes(plays);
    expect(w.hints).toHaveLength(hints);
    expect(toasts()).toHaveLength(2);
    w.hints[0]?.();
    expect(w.opened).toEqual(hints ? ['ms-settings:notifications'] : []);
  });
});
