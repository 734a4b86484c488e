import { useNavigate } from 'react-router';
import { useStore } from 'zustand';
import { usePrivateModeController, useIslandPrivacy } from './privacy-hooks';
import { useI18n } from '../../ui/i18n/i18n';
import { Button } from '../../ui/primitives/button';
import { Card } from '../../ui/primitives/card';
import { color } from '../../ui/tokens/color';
import { fontSize } from '../../ui/tokens/tokens';

export const FEATURE_SETTINGS_PATH = '/settings/features';

/**
 * Shown in an island's settings while the island is out of the island game: whose private mode did it, and a way
 * to the feature settings. Nothing while the island's flag is off or unknown.
 */
export function IslandPrivacyNotice({ spaceNo }: { spaceNo: string }) {
  const { t } = useI18n();
  const navigate = useNavigate();
  const controller = usePrivateModeController();
  const protectedIsland = useIslandPrivacy(spaceNo);
  const mine = useStore(
    controller,
    (snapshot) => snapshot.scope === controller.currentScope() && snapshot.settings?.oysterDisabled === true,
  );
  if (protectedIsland !== true) return null;
  return (
    <Card variant="flat" style={{ display: 'flex', flexDirection: 'column', gap: 8 }}>
      <div style={{ fontSize: fontSize.base, color: color.textPrimary }}>{t('privateMode.islandProtected')}</div>
      <div style={{ fontSize: fontSize.sm, color: color.textSecondary }}>
        {mine ? t('privateMode.mineProtected') : t('privateMode.partnerProtected')}
      </div>
      <Button
        size="sm"
        variant="secondary"
        title={t('privateMode.manage')}
        onPress={() => void navigate(FEATURE_SETTINGS_PATH)}
      />
    </Card>
  );
}
