import { useNavigate, useParams } from 'react-router';
import { useAsyncLoad } from '../../../ui/hooks/use-async-load';
import { goBackOrHome } from '../../../ui/navigation/go-back';
import { GroupIntroductionView } from '../components/group-introduction-view';
import { groupErrorText } from '../hooks/group-error-text';
import { useGroupSession } from '../hooks/use-group-session';

/** "/group-introduction/[groupNo]": the group's topic and plan, read from the group. */
export default function GroupIntroductionScreen() {
  const { groupNo = '' } = useParams();
  const navigate = useNavigate();
  const session = useGroupSession();
  const load = useAsyncLoad(groupNo || null, () => session.api.get(groupNo));
  return (
    <GroupIntroductionView
      group={load.status === 'done' ? load.value : null}
      error={load.status === 'failed' ? groupErrorText(load.error) : null}
      onRetry={load.retry}
      onBack={() => goBackOrHome(navigate)}
    />
  );
}
