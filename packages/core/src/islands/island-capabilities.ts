/** The order is the bit order of the capability string that screens subscribe through. */
export const ISLAND_CAPABILITIES = [
  'group_chat',
  'text',
  'quote',
  'builtin_sticker',
  'recall',
  'message_reactions',
  'member_profile',
  'group_title',
  'agent_profile',
  'random_sticker.rps',
  'random_sticker.dice',
  'random_sticker.food',
  'notebook',
  'notebook.write',
  'reminder',
  'reminder.write',
  'photo',
  'photo.write',
  'image',
  'video',
  'voice',
  'game',
  'home',
  'gift',
  'favorite',
  'direct_ai',
  'custom_sticker',
  'message_search',
  'message_edit',
  'nbti',
  'metaphysics',
  'gameplay_events',
  'agent_persona',
  'agent_persona.write',
  'agent_reply_mode',
  'agent_reply_mode.write',
  'agent_wallet',
  'group_invite',
  'archive',
  'oyster_game',
] as const;

export type IslandCapability = (typeof ISLAND_CAPABILITIES)[number];

/** What still works while the island list is unknown: plain chatting. */
export const BASE_ISLAND_CAPABILITIES: ReadonlySet<string> = new Set([
  'group_chat',
  'text',
  'quote',
  'builtin_sticker',
  'recall',
  'message_reactions',
]);

/** Collaboration groups grant a write through its read capability. */
export const COLLABORATION_WRITE_FOLDS: Readonly<Record<string, string>> = {
  'photo.write': 'photo',
  'agent_persona.write': 'agent_persona',
  'agent_reply_mode.write': 'agent_reply_mode',
  'reminder.write': 'reminder',
  'notebook.write': 'notebook',
};

/** A change of any of these changes how cached messages render. */
export const RENDERING_CAPABILITIES: readonly string[] = [
  'image',
  'video',
  'voice',
  'custom_sticker',
  'random_sticker.rps',
  'random_sticker.dice',
  'random_sticker.food',
  'game',
  'gift',
  'reminder',
  'photo',
];

/** The capability a route needs, or null. */
export function capabilityForRoute(path: string): IslandCapability | null {
  let bare = path.split(/[?#]/, 1)[0] ?? '';
  bare = bare.replace(/\/+$/, '');
  if (bare === '/notebook' || bare.startsWith('/notebook/')) return 'notebook';
  if (bare === '/divination') return 'metaphysics';
  if (bare === '/nbti') return 'nbti';
  if (bare.startsWith('/oyster/')) return 'oyster_game';
  if (bare === '/game/host') return 'game';
  return null;
}

/** A missing list counts as allowing every name. */
export function renderingCapabilitiesChanged(
  previous: readonly string[] | undefined,
  next: readonly string[] | undefined,
): boolean {
  const allows = (list: readonly string[] | undefined, name: string) => list === undefined || list.includes(name);
  return RENDERING_CAPABILITIES.some((name) => allows(previous, name) !== allows(next, name));
}
