import { useSearchParams } from 'react-router';
import { safeWebUrl } from '../web/safe-web-url';
import { useWebIntent } from '../web/web-intent';
import { Button } from '../../ui/primitives/button';
import { color } from '../../ui/tokens/color';
import { fontSize } from '../../ui/tokens/tokens';
import { useCore } from '../feature-api/app-services';
import { useI18n } from '../../ui/i18n/i18n';

/** Outside pages open in the system browser; an unsafe link is refused. */
export default function WebScreen() {
  const [params] = useSearchParams();
  const trust = useWebIntent((s) => s.trust);
  const url = safeWebUrl(params.get('targetUrl'), trust);
  const { shell } = useCore();
  const { t } = useI18n();
  return (
    <div
      style={{
        position: 'absolute',
        inset: 0,
        background: color.bgApp,
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        justifyContent: 'center',
        gap: 16,
        padding: 24,
        textAlign: 'center',
      }}
    >
      <div style={{ fontSize: fontSize.base, color: color.textPrimary }}>
        {url ? t('web.browserOnly') : t('web.invalidUrl')}
      </div>
      {url ? <Button title={t('web.openBrowser')} onPress={() => shell.openExternalUrl(url)} /> : null}
    </div>
  );
}
