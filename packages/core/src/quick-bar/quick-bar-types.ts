import type { KeyValueStorage } from '../storage/key-value-storage.ts';
import type { QuickBarTransport } from './quick-bar-api.ts';
import type { QuickBarScope } from './quick-bar-cache.ts';
import type { QuickBarErrorKind, QuickBarIntent, QuickBarOutcomeKind, QuickBarProtocol } from './quick-bar-model.ts';

export interface PinSet {
  pinned: string[] | null;
  etag: string | null;
  v: number;
}

export interface QuickBarReceipt {
  generation: number;
  protocol: QuickBarProtocol;
  target: 'default' | 'chat';
  conversationId: string;
  before: string[];
  action: 'create' | 'update';
  etag: string | null;
}

/** Edits of the pins, plus dropping a chat's own set and making it the default. */
export type QuickBarSubmitIntent = QuickBarIntent | { type: 'use_default' } | { type: 'set_default' };

/** Where an edit came from, for the report of how it settled. */
export interface QuickBarSubmitContext {
  kind?: 'group' | 'dm';
  source?: string;
}

export interface QuickBarConfiguration {
  /** The signed-in account and environment; none when signed out. */
  scope: QuickBarScope | null;
  /** The launch setting that turns the simple bar into the personal one. */
  customize: boolean;
  divinationEntry: string | null;
}

export interface QuickBarOutcome {
  kind: QuickBarOutcomeKind;
  reason?: QuickBarErrorKind | 'readonly';
  receipt?: QuickBarReceipt;
}

export interface QuickBarSnapshot {
  /** Personal pins are on for a signed-in scope. */
  enabled: boolean;
  /** The cached bar (if any) has been loaded: what shows is no longer a guess. */
  hydrated: boolean;
  configured: boolean;
  pinned: string[];
  mode: 'default' | 'custom';
  editable: boolean;
  ready: boolean;
  saving: boolean;
  pendingCount: number;
  readFailed: boolean;
  protocol: QuickBarProtocol | null;
  defaultPinned: string[];
  customChatCount: number;
  chatLimit: number;
}

export interface QuickBarControllerDeps {
  transport: QuickBarTransport;
  /** Where the last known bar of each scope is kept; none keeps nothing. */
  storage?: KeyValueStorage;
  /** Where each settled operation is reported ("quick_bar_pin_change"). */
  track?: (name: string, props: Record<string, unknown>) => void;
  setTimer(run: () => void, ms: number): unknown;
  clearTimer(handle: unknown): void;
}
