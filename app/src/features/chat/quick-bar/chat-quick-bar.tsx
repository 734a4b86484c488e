import { useState } from 'react';
import { useCore, useQuickBarEntries } from '../../../app/feature-api/app-services';
import { useAgentReplyModeSwitch } from '../../../app/feature-api/messaging-hooks';
import { AgentModeSwitch } from './agent-mode-switch';
import { PinPressTarget, QuickBarEntryMenu } from './quick-bar-pin-menu';
import { QuickBarCustomizeSheet } from './quick-bar-customize-sheet';
import { usePersonalQuickBar, useQuickBarSubmit } from './use-personal-quick-bar';

// The chips of the simple bar; each shows only once the feature behind it declares its entry.
const SIMPLE_BAR_ITEMS = ['divination', 'reminder'];
// Only feature pins open anything on the desktop; mini apps and the vibe test never show here.
const DESKTOP_FEATURE_ITEMS = ['divination', 'reminder', 'private'];

export interface ChatQuickBarProps {
  conversationId: string;
  kind: 'group' | 'dm';
  agentName: string;
  focused: boolean;
}

/**
 * The row of chips right above the composer: the octopus's reply mode first, then the feature chips; when the
 * launch setting allows it, the user's own pins, kept on the server.
 */
export function ChatQuickBar(props: ChatQuickBarProps) {
  const mode = useAgentReplyModeSwitch(props.conversationId);
  const declared = useQuickBarEntries();
  const snapshot = usePersonalQuickBar(props.conversationId, props.focused);
  const [menuItem, setMenuItem] = useState<string | null>(null);
  const [sheetOpen, setSheetOpen] = useState(false);
  const bar = useCore().quickBar;
  const openSheet = () => {
    setSheetOpen(true);
    // the sheet offers edits against what the server holds now
    void bar.refresh();
  };
  const submit = useQuickBarSubmit(props.conversationId, props.kind, openSheet);
  const agentSwitch = props.kind === 'group' && mode.available;
  const entryOf = (id: string) => declared.find((entry) => entry.id === id);
  const available = declared
    .map((entry) => entry.id)
    .filter((id) => DESKTOP_FEATURE_ITEMS.includes(id) && (id !== 'private' || props.kind === 'group'));
  const shown = snapshot.enabled
    ? snapshot.pinned.filter((id) => available.includes(id))
    : declared.map((entry) => entry.id).filter((id) => SIMPLE_BAR_ITEMS.includes(id));
  if (!agentSwitch && shown.length === 0) return null;
  const conversationType = props.kind === 'group' ? 'GROUP' : 'DIRECT_AI';
  const chips = shown.map((id) => {
    const Component = entryOf(id)!.Component;
    const chip = <Component key={id} conversationId={props.conversationId} conversationType={conversationType} />;
    return snapshot.enabled && snapshot.editable ? (
      <PinPressTarget key={id} item={id} onMenu={setMenuItem}>
        {chip}
      </PinPressTarget>
    ) : (
      chip
    );
  });
  return (
    <div
      data-testid="chat-quick-bar"
      data-personal={snapshot.enabled ? 'true' : undefined}
      data-saving={snapshot.saving ? 'true' : undefined}
      style={{
        display: 'flex',
        alignItems: 'center',
        gap: 8,
        height: 42,
        padding: '0 24px',
        overflowX: 'auto',
        overflowY: 'hidden',
      }}
    >
      {agentSwitch ? <AgentModeSwitch conversationId={props.conversationId} agentName={props.agentName} /> : null}
      {chips}
      {snapshot.enabled ? (
        <>
          <QuickBarEntryMenu
            item={menuItem}
            pinned={snapshot.pinned}
            custom={snapshot.mode === 'custom'}
            onPin={(item) => {
              setMenuItem(null);
              void submit({ type: 'pin', item }, 'long_press_menu');
            }}
            onRemove={(item) => {
              setMenuItem(null);
              void submit({ type: 'unpin', item }, 'long_press_menu');
            }}
            onEdit={() => {
              setMenuItem(null);
              openSheet();
            }}
            onClose={() => setMenuItem(null)}
          />
          <QuickBarCustomizeSheet
            visible={sheetOpen}
            snapshot={snapshot}
            available={available}
            agentSwitch={agentSwitch}
            submit={(intent) => void submit(intent, 'customize_sheet')}
            onClose={() => setSheetOpen(false)}
          />
        </>
      ) : null}
    </div>
  );
}
