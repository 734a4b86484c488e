/** The chips of the simple bar, in their order. */
export const QUICK_BAR_SIMPLE_ITEMS = ['divination', 'reminder'] as const;
/** The only entries that open anything on the desktop: mini apps and the vibe test never show here. */
export const QUICK_BAR_DESKTOP_ITEMS = ['divination', 'reminder', 'private'] as const;

export type QuickBarItemState = 'available' | 'unavailableHere' | 'unavailableNow';

export interface QuickBarAvailabilityInput {
  kind: 'group' | 'dm';
  /** The entries whose features this build has, in their declared order. */
  declared: readonly string[];
  /** Whether this chat offers an entry (the island's capabilities, the launch settings). */
  offered(item: string): boolean;
}

/**
 * Whether a pin can show in this chat: one this build cannot open at all (mini apps, the vibe test, features
 * still to come) is unavailable now; one this chat does not offer (the private chat outside group chats) is
 * unavailable here.
 */
export function quickBarItemState(item: string, input: QuickBarAvailabilityInput): QuickBarItemState {
  if (!(QUICK_BAR_DESKTOP_ITEMS as readonly string[]).includes(item) || !input.declared.includes(item)) {
    return 'unavailableNow';
  }
  if (item === 'private' && input.kind !== 'group') return 'unavailableHere';
  return input.offered(item) ? 'available' : 'unavailableHere';
}

/** The entries this chat can open, in their declared order. */
export function buildQuickBarAvailability(input: QuickBarAvailabilityInput): string[] {
  return input.declared.filter((item) => quickBarItemState(item, input) === 'available');
}

/**
 * The chips after the agent switch, in order: the user's pins that can open here when the personal bar is on,
 * else the simple bar's chips that can.
 */
export function visibleQuickBarItems(
  bar: { personal: boolean; pinned: readonly string[] },
  input: QuickBarAvailabilityInput,
): string[] {
  const available = buildQuickBarAvailability(input);
  const candidates = bar.personal ? bar.pinned : QUICK_BAR_SIMPLE_ITEMS;
  return candidates.filter((item) => available.includes(item));
}
