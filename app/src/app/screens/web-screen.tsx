import { useSearchParams } from 'react-router';
import { safeWebUrl } from '../web/safe-web-url';
import { useWebIntent } from '../web/web-intent';
import { Button } from '../../ui/primitives/button';
import { openExternalUrl } from '../../ui/shell/shell-facilities';
import { color } from '../../ui/tokens/color';
import { fontSize } from '../../ui/tokens/tokens';
import { tr } from '../../ui/translate';

/** Outside pages open in the system browser; an unsafe link is refused. */
export default function WebScreen() {
  const [params] = useSearchParams();
  const trust = useWebIntent((s) => s.trust);
  const url = safeWebUrl(params.get('targetUrl'), trust);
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
        {tr(url ? 'web.browserOnly' : 'web.invalidUrl')}
      </div>
      {url ? <Button title={tr('web.openBrowser')} onPress={() => openExternalUrl(url)} /> : null}
    </div>
  );
}
