import type {
  CoreServices,
  CoreStores,
  IslandSummary,
  ProfileOpenSpec,
  ResettableStore,
  SplitPaneKind,
} from '@lurq/core';
import type { ComponentType, ReactNode } from 'react';
import type { z } from 'zod';
import type { RouteFile } from '../route-table';
import type { ScreenPresentation } from '../stack/screen-stack';
import type { LifecycleSlot } from './lifecycle-slots';
import type { QuickBarEntryVariant } from '../../ui/quick-bar/quick-bar-chip';

export type { RouteFile } from '../route-table';
export type { LifecycleSlot } from './lifecycle-slots';
export { textKeys } from '@lurq/core';
export { KeepBelowScreenAliveOnWeb, type ScreenPresentation } from '../stack/screen-stack';

/** What a feature's run-time code is handed: the page's services and the shared core stores. */
export interface FeatureContext {
  core: CoreServices;
  stores: CoreStores;
}

/** A screen on one route of the route table, loaded on its first visit. */
export interface FeatureRoute {
  screen: () => Promise<{ default: ComponentType }>;
  /** `KeepBelowScreenAliveOnWeb` for a screen drawn over the one below it, which stays mounted. */
  presentation?: ScreenPresentation;
}

/** A realtime handler: its payload is parsed with `schema` before `handle` sees it; a failing payload is dropped. */
export interface RealtimeHandlerSpec {
  event: string;
  schema: z.ZodType;
  handle(payload: unknown, context: FeatureContext): void;
}

/** Typed form of a realtime handler; the payload type comes from the schema. */
export function onRealtimeEvent<S extends z.ZodType>(
  event: string,
  schema: S,
  handle: (payload: z.output<S>, context: FeatureContext) => void,
): RealtimeHandlerSpec {
  return { event, schema, handle: handle as RealtimeHandlerSpec['handle'] };
}

/** Feature stores, created once per page by the root and reset on every account change. */
export type FeatureStoreFactories = Record<string, (context: FeatureContext) => ResettableStore>;

/**
 * Declares a feature's own stores. Components reach an instance with `useFeatureStore(definition, name)`;
 * keep the definition in its own file (not in `feature.ts`) so screens never import the manifest.
 */
export function defineFeatureStores<F extends FeatureStoreFactories>(feature: string, factories: F) {
  return { feature, factories } as const;
}

export type FeatureStoresDefinition<F extends FeatureStoreFactories = FeatureStoreFactories> = ReturnType<
  typeof defineFeatureStores<F>
>;

/** A slot above a list (the conversation list's header row, for example); ordered by `order`, then manifest order. */
export interface ListHeaderSlot {
  id: string;
  list: string;
  order?: number;
  Component: ComponentType;
}

export interface ChatHeaderEntryProps {
  conversationId: string;
  conversationType: 'GROUP' | 'DIRECT_AI';
}

/** An entry in the chat screen's header (an icon that opens the feature's screen). */
export interface ChatHeaderEntry {
  id: string;
  order?: number;
  Component: ComponentType<ChatHeaderEntryProps>;
}

export interface QuickBarEntryProps extends ChatHeaderEntryProps {
  /** Where the entry is drawn (bar chip, icon chip, stack row, panel tile, stack glyph). */
  variant: QuickBarEntryVariant;
  /** Called after a press opened the entry, so the panel or sheet it was pressed in can close. */
  onOpened?(): void;
}

/**
 * An entry of the quick bar and the attachment panel. `Component` draws it (with `QuickBarChipView`) or nothing
 * when it cannot open in this chat; `labelKey` names it where it is not drawn (the bar's layout, the sheets).
 */
export interface QuickBarEntry {
  id: string;
  order?: number;
  labelKey: string;
  /** Its name in the customisation sheet, when that differs. */
  sheetLabelKey?: string;
  /** Its name as a tile of the attachment panel, when that differs. */
  panelLabelKey?: string;
  Component: ComponentType<QuickBarEntryProps>;
}

/** Runs one card action type ("open_note", ...); the card renderers look handlers up by type. */
export type CardActionHandler = (action: { type: string; payload: unknown }, context: FeatureContext) => unknown;

export interface EmbeddedChatProps {
  conversationId: string;
  kind: SplitPaneKind;
  jumpSeq: number | null;
  embedded: true;
}

export interface ProfileAvatarLinkProps {
  /** Whose profile a press opens, and from where. */
  spec: ProfileOpenSpec;
  /** The avatar (or row) that becomes pressable. */
  children: ReactNode;
  /** The accessible name of the press target. */
  label?: string;
}

export interface ProfileSectionProps {
  /** Whose profile the page shows. */
  userNo: string;
  /** The signed-in user's own page. */
  own: boolean;
}

/** A section below the identity block of every profile page (posts, the island game collection). */
export interface ProfileSection {
  id: string;
  order?: number;
  Component: ComponentType<ProfileSectionProps>;
}

/** The island's own settings rows, drawn by the island settings, for a page that stands in for them to place. */
export interface IslandSettingsRows {
  /** My nickname and the octopus's name on the island. */
  profile: ReactNode;
  /** Notifications and pin. */
  notifications: ReactNode;
  /** Search and clearing the history. */
  history: ReactNode;
}

export interface IslandSettingsPageProps {
  island: IslandSummary;
  rows: IslandSettingsRows;
}

/** A page shown at an island's settings instead of the ordinary one, for the islands it `applies` to. */
export interface IslandSettingsPage {
  id: string;
  order?: number;
  applies(island: IslandSummary): boolean;
  Component: ComponentType<IslandSettingsPageProps>;
}

/** What a feature offers other screens; a screen shows only entries some manifest declares. */
export interface FeatureEntries {
  /** The chat drawn in the right pane of the split layout (one feature offers it). */
  splitPaneChat?: ComponentType<EmbeddedChatProps>;
  listHeaderSlots?: readonly ListHeaderSlot[];
  chatHeaderEntries?: readonly ChatHeaderEntry[];
  quickBarEntries?: readonly QuickBarEntry[];
  cardActions?: Readonly<Record<string, CardActionHandler>>;
  /** Wraps avatars and rows so that a press opens that person's profile (one feature offers it). */
  profileAvatarLink?: ComponentType<ProfileAvatarLinkProps>;
  profileSections?: readonly ProfileSection[];
  islandSettingsPages?: readonly IslandSettingsPage[];
}

/**
 * Everything a feature adds to the app. The root lists the manifests in one array; nothing else names a
 * feature. See app/src/features/README.md.
 */
export interface FeatureManifest {
  /** The feature's folder name. */
  name: string;
  routes?: Partial<Record<RouteFile, FeatureRoute>>;
  /** Hooks the root layout mounts in its slot; each runs on every render of the root like any hook. */
  lifecycles?: Partial<Record<LifecycleSlot, () => void>>;
  realtime?: readonly RealtimeHandlerSpec[];
  stores?: FeatureStoresDefinition;
  /** Names of the analytics events the feature records; each must be in the core table. */
  analytics?: readonly string[];
  /** Keys of texts built at run time, as a `textKeys(...)` literal list. */
  textKeys?: readonly string[];
  entries?: FeatureEntries;
}

/** Identity helper that checks a manifest's shape where it is written. */
export function defineFeature(manifest: FeatureManifest): FeatureManifest {
  return manifest;
}
