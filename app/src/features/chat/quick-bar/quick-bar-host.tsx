import { createContext, useContext, useState, type ReactNode } from 'react';
import {
  buildQuickBarAvailability,
  type QuickBarAvailabilityInput,
  type QuickBarSnapshot,
  type QuickBarSubmitIntent,
} from '@lurq/core';
import type { QuickBarEntry } from '../../../app/feature-api/feature-manifest';
import { useCore, useQuickBarEntries } from '../../../app/feature-api/app-services';
import { useAgentReplyModeSwitch, useIslandCapabilities } from '../../../app/feature-api/messaging-hooks';
import { useI18n } from '../../../ui/i18n/i18n';
import { quickBarItemName } from './quick-bar-names';
import { QuickBarEntryMenu } from './quick-bar-pin-menu';
import { QuickBarCustomizeSheet } from './quick-bar-customize-sheet';
import { usePersonalQuickBar, useQuickBarSubmit } from './use-personal-quick-bar';
import { useQuickBarCatalogNames } from './use-quick-bar-catalog';

export interface QuickBarHostValue {
  conversationId: string;
  kind: 'group' | 'dm';
  conversationType: 'GROUP' | 'DIRECT_AI';
  agentName: string;
  snapshot: QuickBarSnapshot & { enabled: boolean };
  /** The declared entries this chat can open, in their own order. */
  available: readonly QuickBarEntry[];
  /** What decides whether a pin can show here. */
  availability: QuickBarAvailabilityInput;
  agentSwitch: boolean;
  entryOf(id: string): QuickBarEntry | undefined;
  /** The names mini apps have in the catalogue; pins of apps this build cannot open are named from it. */
  appNames: Readonly<Record<string, string>>;
  /** Opens the pin menu of an entry (long press or right-click on the bar or in the panel). */
  openMenu(item: string): void;
  openSheet(): void;
  submit(intent: QuickBarSubmitIntent, source: string): void;
}

const QuickBarHostContext = createContext<QuickBarHostValue | null>(null);

export const useQuickBarHost = () => useContext(QuickBarHostContext);

/**
 * What the bar above the composer and the attachment panel's entries share for one chat: the pins that apply
 * here, which entries can open, and the pin menu and customisation sheet both of them open.
 */
export function QuickBarHost(props: {
  conversationId: string;
  kind: 'group' | 'dm';
  agentName: string;
  focused: boolean;
  children: ReactNode;
}) {
  const { conversationId, kind } = props;
  const mode = useAgentReplyModeSwitch(conversationId);
  const can = useIslandCapabilities(conversationId);
  const declared = useQuickBarEntries();
  const snapshot = usePersonalQuickBar(conversationId, props.focused);
  const [menuItem, setMenuItem] = useState<string | null>(null);
  const [sheetOpen, setSheetOpen] = useState(false);
  const bar = useCore().quickBar;
  const { t } = useI18n();
  const appNames = useQuickBarCatalogNames(conversationId, kind, snapshot.enabled);
  const openSheet = () => {
    setSheetOpen(true);
    // the sheet offers edits against what the server holds now
    void bar.refresh();
  };
  const entryOf = (id: string) => declared.find((entry) => entry.id === id);
  const nameOf = (item: string) => quickBarItemName(t, { entryOf, appNames }, item);
  const submitIntent = useQuickBarSubmit(conversationId, kind, openSheet, nameOf);
  const submit = (intent: QuickBarSubmitIntent, source: string) => void submitIntent(intent, source);
  const availability: QuickBarAvailabilityInput = {
    kind,
    declared: declared.map((entry) => entry.id),
    // the private chat opens only where the island offers it; the other entries decide for themselves
    offered: (item) => item !== 'private' || can('direct_ai'),
  };
  const availableIds = buildQuickBarAvailability(availability);
  const available = declared.filter((entry) => availableIds.includes(entry.id));
  const value: QuickBarHostValue = {
    conversationId,
    kind,
    conversationType: kind === 'group' ? 'GROUP' : 'DIRECT_AI',
    agentName: props.agentName,
    snapshot,
    available,
    availability,
    agentSwitch: kind === 'group' && mode.available,
    entryOf,
    appNames,
    openMenu: setMenuItem,
    openSheet,
    submit,
  };
  return (
    <QuickBarHostContext.Provider value={value}>
      {props.children}
      {snapshot.enabled ? (
        <>
          <QuickBarEntryMenu
            item={menuItem}
            pinned={snapshot.pinned}
            custom={snapshot.mode === 'custom'}
            onPin={(item) => {
              setMenuItem(null);
              submit({ type: 'pin', item }, 'long_press_menu');
            }}
            onRemove={(item) => {
              setMenuItem(null);
              submit({ type: 'unpin', item }, 'long_press_menu');
            }}
            onEdit={() => {
              setMenuItem(null);
              openSheet();
            }}
            onClose={() => setMenuItem(null)}
          />
          <QuickBarCustomizeSheet
            visible={sheetOpen}
            host={value}
            submit={(intent) => submit(intent, 'customize_sheet')}
            onClose={() => setSheetOpen(false)}
          />
        </>
      ) : null}
    </QuickBarHostContext.Provider>
  );
}
