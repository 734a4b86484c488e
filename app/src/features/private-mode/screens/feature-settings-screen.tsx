import { allProtections, isOverseas, privateModeEnabled, type PrivateModeProtection } from '@lurq/core';
import { useNavigate } from 'react-router';
import { SettingSwitchRow } from '../components/setting-switch-row';
import { useFeatureSettings } from '../hooks/use-feature-settings';
import { showAlert } from '../../../ui/alert/alert-store';
import { useI18n } from '../../../ui/i18n/i18n';
import { goBackOr } from '../../../ui/navigation/go-back';
import { Button } from '../../../ui/primitives/button';
import { MeCard, MeRow, MeSubpageHeader, SectionLabel } from '../../../ui/primitives/settings-kit';
import { color } from '../../../ui/tokens/color';
import { fontSize } from '../../../ui/tokens/tokens';

export const PRIVATE_MODE_INFO_PATH = '/settings/private-mode';

/** "/settings/features": private mode with its protections, and whether notifications show message details. */
export default function FeatureSettingsScreen() {
  const { t } = useI18n();
  const navigate = useNavigate();
  const view = useFeatureSettings();
  const { settings, protections, locked } = view;
  const overseas = isOverseas();
  const value = (name: 'hideMessageDetails' | PrivateModeProtection) => (settings ? settings[name] : null);

  const setMaster = (next: boolean) => {
    const body = overseas ? t(next ? 'privateMode.enableBodyOverseas' : 'privateMode.disableBodyOverseas') : undefined;
    showAlert(t(next ? 'privateMode.enableTitle' : 'privateMode.disableTitle'), body, [
      { text: t('common.cancel'), style: 'cancel' },
      { text: t('common.confirm'), onPress: () => view.save(allProtections(next, protections), 'privateMode') },
    ]);
  };

  const setOyster = (next: boolean) => {
    if (!next) return view.save({ oysterDisabled: false }, 'privateMode');
    showAlert(t('privateMode.oysterTitle'), undefined, [
      { text: t('common.cancel'), style: 'cancel' },
      {
        text: t('privateMode.exit'),
        style: 'destructive',
        onPress: () => view.save({ oysterDisabled: true }, 'privateMode'),
      },
    ]);
  };

  return (
    <main style={{ position: 'absolute', inset: 0, overflowY: 'auto', background: color.bgApp }}>
      <MeSubpageHeader title={t('me.featureSettings')} onBack={() => goBackOr(navigate, '/me')} />
      <div style={{ padding: '0 16px 32px' }}>
        {view.failed ? (
          <div role="alert" style={{ display: 'flex', alignItems: 'center', gap: 12, padding: '8px 4px' }}>
            <span style={{ flex: 1, fontSize: fontSize.sm, color: color.danger }}>
              {t('me.featureSettingsLoadFailed')}
            </span>
            <Button size="sm" variant="secondary" title={t('common.retry')} onPress={view.retry} />
          </div>
        ) : null}

        <SectionLabel>{t('privateMode.title')}</SectionLabel>
        <MeCard>
          <SettingSwitchRow
            title={t('privateMode.title')}
            value={settings ? privateModeEnabled(settings, protections) : null}
            disabled={locked}
            onChange={setMaster}
          />
          <SettingSwitchRow
            title={t('privateMode.oyster')}
            subtitle={t('privateMode.oysterSub')}
            value={value('oysterDisabled')}
            disabled={locked}
            onChange={setOyster}
          />
          <SettingSwitchRow
            title={t(overseas ? 'privateMode.contactSearch' : 'privateMode.search')}
            subtitle={overseas ? t('privateMode.contactSearchSub') : undefined}
            value={value('numberSearchDisabled')}
            disabled={locked}
            onChange={(next) => view.save({ numberSearchDisabled: next }, 'privateMode')}
          />
          {protections.includes('socialHidden') ? (
            <SettingSwitchRow
              title={t('privateMode.social')}
              value={value('socialHidden')}
              disabled={locked}
              onChange={(next) => view.save({ socialHidden: next }, 'privateMode')}
            />
          ) : null}
          <MeRow title={t('privateMode.groupNote')} onPress={() => void navigate(PRIVATE_MODE_INFO_PATH)} />
        </MeCard>

        <SectionLabel>{t('messagePrivacy.title')}</SectionLabel>
        <MeCard>
          <SettingSwitchRow
            title={t('messagePrivacy.hideTitle')}
            value={value('hideMessageDetails')}
            disabled={locked}
            onChange={(next) => view.save({ hideMessageDetails: next }, 'messagePrivacy')}
          />
        </MeCard>
        <p style={{ fontSize: fontSize.xs, color: color.textSecondary, padding: '8px 4px', margin: 0 }}>
          {t('messagePrivacy.hint')}
        </p>
      </div>
    </main>
  );
}
