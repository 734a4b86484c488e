import { Icon } from '../../../ui/icons/icon';
import { useI18n } from '../../../ui/i18n/i18n';
import { QuickBarChipView, quickBarIconSize } from '../../../ui/quick-bar/quick-bar-chip';
import { PinPressTarget } from './quick-bar-pin-menu';
import { useQuickBarHost } from './quick-bar-host';

/**
 * The quick bar's entries on the attachment panel's actions page, with the personal bar on: those this chat can
 * open and that are not on the bar already, each long-pressable to pin, then the way into the customisation
 * sheet. Each entry opens exactly as its chip does.
 */
export function QuickBarPanelEntries({ closePanel }: { closePanel(): void }) {
  const host = useQuickBarHost();
  const { t } = useI18n();
  if (!host?.snapshot.enabled) return null;
  const { snapshot } = host;
  const entries = host.available.filter((entry) => !snapshot.pinned.includes(entry.id));
  const pressable = snapshot.editable;
  return (
    <>
      {entries.map(({ id, Component }) => {
        const tile = (
          <Component
            key={id}
            conversationId={host.conversationId}
            conversationType={host.conversationType}
            variant="tile"
            onOpened={closePanel}
          />
        );
        return pressable ? (
          <PinPressTarget key={id} item={id} onMenu={host.openMenu} testId="panel-pin">
            {tile}
          </PinPressTarget>
        ) : (
          tile
        );
      })}
      {pressable ? (
        <QuickBarChipView
          variant="tile"
          itemId="edit"
          label={t('chat.quickBar.edit')}
          icon={<Icon name="edit" size={quickBarIconSize('tile')} />}
          onPress={() => {
            closePanel();
            host.openSheet();
          }}
        />
      ) : null}
    </>
  );
}
