import { useNavigate, useSearchParams } from 'react-router';
import { useI18n } from '../../../ui/i18n/i18n';
import { goBackOrHome } from '../../../ui/navigation/go-back';
import { Spinner } from '../../../ui/primitives/spinner';
import { color } from '../../../ui/tokens/color';
import { CostumeEditor } from '../components/costume-editor';
import { parseCostumeTarget } from '../costume-editing';
import { useCostumeSave } from '../hooks/use-costume-save';
import { useCostumeStart } from '../hooks/use-costume-start';

/** `CostumeEditorScreen` at "/costume" with `spaceNo`, `target` and `initial`. */
export default function CostumeEditorScreen() {
  const [params] = useSearchParams();
  const spaceNo = params.get('spaceNo') || null;
  const target = parseCostumeTarget(params.get('target'));
  const initial = params.get('initial');
  return (
    <CostumeEditorRoute key={`${spaceNo}|${target}|${initial}`} spaceNo={spaceNo} target={target} initial={initial} />
  );
}

function CostumeEditorRoute({
  spaceNo,
  target,
  initial,
}: {
  spaceNo: string | null;
  target: ReturnType<typeof parseCostumeTarget>;
  initial: string | null;
}) {
  const { t } = useI18n();
  const navigate = useNavigate();
  const start = useCostumeStart(spaceNo, target, initial);
  const { save, busy } = useCostumeSave(spaceNo, target);
  const page = { position: 'absolute' as const, inset: 0, background: color.bgApp };
  if (start.status === 'choosing') {
    return (
      <main style={{ ...page, display: 'flex', alignItems: 'center', justifyContent: 'center' }}>
        <Spinner size={28} />
      </main>
    );
  }
  if (start.status === 'missingIsland') {
    return (
      <main
        style={{ ...page, display: 'flex', alignItems: 'center', justifyContent: 'center', color: color.textSecondary }}
      >
        {t('costume.missingIsland')}
      </main>
    );
  }
  return (
    <main style={page}>
      <CostumeEditor
        target={target}
        start={start.costume}
        busy={busy}
        onBack={() => goBackOrHome(navigate)}
        onSave={(costume) => void save(costume)}
      />
    </main>
  );
}
