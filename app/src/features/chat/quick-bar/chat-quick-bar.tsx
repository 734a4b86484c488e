import { layoutQuickBarPins, QUICK_BAR_METRICS, QUICK_BAR_TOTAL_H, visibleQuickBarItems } from '@lurq/core';
import { useState } from 'react';
import { useAgentReplyModeSwitch } from '../../../app/feature-api/messaging-hooks';
import { useElementWidth } from '../../../ui/hooks/use-element-width';
import { useI18n } from '../../../ui/i18n/i18n';
import type { QuickBarEntryVariant } from '../../../ui/quick-bar/quick-bar-chip';
import { color } from '../../../ui/tokens/color';
import { AgentModeSwitch } from './agent-mode-switch';
import { PinPressTarget } from './quick-bar-pin-menu';
import { useQuickBarHost } from './quick-bar-host';
import { QuickBarStack } from './quick-bar-stack';
import { useQuickBarItemName } from './quick-bar-names';

/**
 * The row of chips right above the composer: the octopus's reply mode first, then the feature chips; when the
 * launch setting allows it, the user's own pins, kept on the server. Chips lose their names from the last one
 * forward when the row is narrow, and what does not fit even as icons gathers in a stack chip.
 */
export function ChatQuickBar() {
  const host = useQuickBarHost();
  const { t } = useI18n();
  const nameOf = useQuickBarItemName();
  const [rowRef, width] = useElementWidth<HTMLDivElement>(Number.POSITIVE_INFINITY);
  const [stackOpen, setStackOpen] = useState(false);
  const mode = useAgentReplyModeSwitch(host?.conversationId ?? '');
  if (!host) return null;
  const { snapshot } = host;
  const shown = visibleQuickBarItems({ personal: snapshot.enabled, pinned: snapshot.pinned }, host.availability);
  if (!host.agentSwitch && shown.length === 0) return null;
  const layout = layoutQuickBarPins({
    width,
    fontScale: 1,
    agentLabel: host.agentSwitch ? t(mode.quiet ? 'chat.quickBar.agentQuiet' : 'chat.quickBar.agentFree') : null,
    pins: shown.map((id) => ({ id, name: nameOf(id) })),
  });
  const pressable = snapshot.enabled && snapshot.editable;
  const draw = (id: string, variant: QuickBarEntryVariant) => {
    const Component = host.entryOf(id)!.Component;
    const chip = (
      <Component
        key={id}
        conversationId={host.conversationId}
        conversationType={host.conversationType}
        variant={variant}
      />
    );
    return pressable ? (
      <PinPressTarget key={id} item={id} onMenu={host.openMenu}>
        {chip}
      </PinPressTarget>
    ) : (
      chip
    );
  };
  return (
    <div
      ref={rowRef}
      data-testid="chat-quick-bar"
      data-personal={snapshot.enabled ? 'true' : undefined}
      data-saving={snapshot.saving ? 'true' : undefined}
      style={{
        display: 'flex',
        alignItems: 'center',
        gap: QUICK_BAR_METRICS.gap,
        height: QUICK_BAR_TOTAL_H,
        padding: `0 ${QUICK_BAR_METRICS.rowInset}px`,
        overflow: 'hidden',
      }}
    >
      {host.agentSwitch ? <AgentModeSwitch conversationId={host.conversationId} agentName={host.agentName} /> : null}
      {host.agentSwitch && shown.length > 0 ? (
        <span
          data-testid="quick-bar-divider"
          aria-hidden
          style={{ width: 1, height: 18, flexShrink: 0, background: color.borderDefault }}
        />
      ) : null}
      {layout.named.map((id) => draw(id, 'chip'))}
      {layout.icons.map((id) => draw(id, 'icon'))}
      {layout.stacked.length > 0 ? (
        <QuickBarStack
          host={host}
          items={layout.stacked}
          open={stackOpen}
          onOpen={() => setStackOpen(true)}
          onClose={() => setStackOpen(false)}
        />
      ) : null}
    </div>
  );
}
